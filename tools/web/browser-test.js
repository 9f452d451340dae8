// Plays the browser build in headless Chromium over its DevTools protocol. Each run opens the
// page at a viewport, waits for the game's frames, takes screenshots, and with an input script
// waits for the run to end and keeps its JSON report (NAME.report.json). Fails on a JavaScript
// error, a gap of over 2 s between frames once the game draws, a page that does not start, a
// first download (what the page asked for before its first frame) over the run's
// firstDownloadLimit, or a file of its fetchedLater fetched before the first frame or never.
// Usage: node browser-test.js BASE_URL OUT_DIR RUNS_JSON   (RUNS_JSON: see tools/web/test)
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const WebSocket = require('ws');

const [baseUrl, outDir, runsFile] = process.argv.slice(2);
const runs = JSON.parse(fs.readFileSync(runsFile, 'utf8'));
const longestFrameGapMs = 2000;

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function startChromium(profile) {
  const chromium = spawn('chromium', [
    '--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    '--no-first-run', '--no-default-browser-check', '--autoplay-policy=no-user-gesture-required',
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let text = '';
    chromium.stderr.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/DevTools listening on (ws:\S+)/);
      if (found) {
        resolve({ chromium, endpoint: found[1] });
      }
    });
    chromium.on('exit', (code) => reject(new Error(`chromium exited with ${code}: ${text}`)));
  });
}

// One DevTools connection; commands on a page go with its session id.
class Protocol {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    socket.on('message', (data) => {
      const message = JSON.parse(data);
      if (message.id && this.waiting.has(message.id)) {
        const { resolve, reject } = this.waiting.get(message.id);
        this.waiting.delete(message.id);
        if (message.error) {
          reject(new Error(message.error.message));
        } else {
          resolve(message.result);
        }
      } else if (message.method) {
        this.listeners.forEach((listen) => listen(message));
      }
    });
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params, sessionId }));
    // A page stuck in a loop answers nothing: that is a failure, not a wait without end.
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${method}: no answer in 30 s`)), 30000);
      this.waiting.set(id, {
        resolve: (value) => { clearTimeout(timer); resolve(value); },
        reject: (error) => { clearTimeout(timer); reject(error); },
      });
    });
  }
}

async function evaluate(cdp, page, expression) {
  const reply = await cdp.send('Runtime.evaluate', { expression, returnByValue: true }, page);
  return reply.result.value;
}

async function screenshot(cdp, page, name) {
  const shot = await cdp.send('Page.captureScreenshot', { format: 'png' }, page);
  const file = path.join(outDir, name);
  fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
  console.log(`screenshot ${file}`);
}

// The game's report: the JSON block it printed, from a line "{" to the next line "}".
function reportOf(lines) {
  const start = lines.indexOf('{');
  const end = lines.indexOf('}', start);
  if (start < 0 || end < 0) {
    throw new Error('the game printed no report');
  }
  return JSON.parse(lines.slice(start, end + 1).join('\n'));
}

// What the page fetched, from its resource timing: each file's path, when it was asked for
// and its size over the wire (compressed as served, headers included).
const fetchedExpression = `JSON.stringify({
  firstFrameAt: Module.frames.firstAt,
  files: performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
    .map((e) => ({ path: new URL(e.name).pathname.slice(1), at: e.startTime, bytes: e.transferSize })),
})`;

// The first download (all asked for before the first frame) against run.firstDownloadLimit,
// and the files of run.fetchedLater, which must come after the first frame.
async function checkDownloads(cdp, page, run) {
  if (!run.firstDownloadLimit && !run.fetchedLater) {
    return;
  }
  const { firstFrameAt, files } = JSON.parse(await evaluate(cdp, page, fetchedExpression));
  const first = files.filter((f) => f.at < firstFrameAt);
  const bytes = first.reduce((sum, f) => sum + f.bytes, 0);
  console.log(`${run.name}: first download ${bytes} bytes in ${first.length} files: ` +
              first.map((f) => `${f.path || 'index.html'} ${f.bytes}`).join(', '));
  if (run.firstDownloadLimit && bytes > run.firstDownloadLimit) {
    throw new Error(`${run.name}: the first download is ${bytes} bytes, over ${run.firstDownloadLimit}`);
  }
  for (const path of run.fetchedLater || []) {
    const fetched = files.find((f) => f.path === path);
    if (!fetched || fetched.at < firstFrameAt) {
      throw new Error(`${run.name}: ${path} was ${fetched ? 'fetched before the first frame' : 'never fetched'}`);
    }
    console.log(`${run.name}: ${path} (${fetched.bytes} bytes) fetched ` +
                `${Math.round(fetched.at - firstFrameAt)} ms after the first frame`);
  }
}

async function play(cdp, run) {
  // A context of its own: each run starts with no saves, as a headless run with a fresh
  // user folder does.
  const { browserContextId } = await cdp.send('Target.createBrowserContext');
  const { targetId } = await cdp.send('Target.createTarget', { url: 'about:blank', browserContextId });
  const { sessionId: page } = await cdp.send('Target.attachToTarget', { targetId, flatten: true });
  const lines = [];
  const errors = [];
  cdp.listeners.push((message) => {
    if (message.sessionId !== page) {
      return;
    }
    if (message.method === 'Runtime.consoleAPICalled') {
      const text = message.params.args.map((a) => (a.value !== undefined ? a.value : a.description)).join(' ');
      lines.push(...String(text).split('\n'));
    } else if (message.method === 'Runtime.exceptionThrown') {
      const details = message.params.exceptionDetails;
      errors.push((details.exception && details.exception.description) || details.text);
    }
  });
  await cdp.send('Runtime.enable', {}, page);
  await cdp.send('Page.enable', {}, page);
  const [width, height] = run.viewport;
  await cdp.send('Emulation.setDeviceMetricsOverride',
    { width, height, deviceScaleFactor: run.scale || 1, mobile: Boolean(run.touch) }, page);
  if (run.touch) {
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 }, page);
  }
  const opened = Date.now();
  await cdp.send('Page.navigate', { url: baseUrl + run.query }, page);

  const frames = () => evaluate(cdp, page, 'window.Module && Module.frames ? JSON.stringify(Module.frames) : null');
  let firstFrameMs = null;
  const shots = [...(run.screenshots || [])];
  const taps = [...(run.taps || [])]; // real touches, through the browser to the game
  const keys = [...(run.keys || [])]; // real key presses, likewise
  const deadline = opened + (run.timeout || 60) * 1000;
  for (;;) {
    await sleep(100);
    if (errors.length) {
      throw new Error(`${run.name}: JavaScript error: ${errors[0]}`);
    }
    const stats = JSON.parse((await frames()) || 'null');
    const exited = await evaluate(cdp, page, 'window.gameExitCode');
    if (stats && stats.count > 0 && firstFrameMs === null) {
      firstFrameMs = Date.now() - opened;
      console.log(`${run.name}: first frame ${firstFrameMs} ms after opening the page`);
    }
    if (stats && stats.longestGap > longestFrameGapMs) {
      throw new Error(`${run.name}: no frame for ${Math.round(stats.longestGap)} ms`);
    }
    while (stats && taps.length && stats.count >= taps[0].frame) {
      const { x, y } = taps.shift();
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] }, page);
      await sleep(100);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }, page);
    }
    while (stats && keys.length && stats.count >= keys[0].frame) {
      const { key, code, keyCode } = keys.shift();
      const event = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...event }, page);
      await sleep(100);
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event }, page);
    }
    while (stats && shots.length && stats.count >= shots[0].frame) {
      await screenshot(cdp, page, shots.shift().file);
    }
    const done = run.query.includes('report=')
      ? exited !== undefined
      : !shots.length && stats && stats.count >= (run.frames || 0);
    if (done) {
      if (exited !== undefined && exited !== 0) {
        throw new Error(`${run.name}: the game exited with ${exited}:\n${lines.join('\n')}`);
      }
      const recent = stats.recent;
      const mean = recent.reduce((a, b) => a + b, 0) / Math.max(1, recent.length);
      const sorted = [...recent].sort((a, b) => a - b);
      const p95 = sorted[Math.floor(sorted.length * 0.95)] || 0;
      console.log(`${run.name}: ${stats.count} frames; last ${recent.length}: mean ${mean.toFixed(2)} ms ` +
                  `(${(1000 / mean).toFixed(1)} fps), 95th percentile ${p95.toFixed(2)} ms, ` +
                  `longest gap ${Math.round(stats.longestGap)} ms`);
      break;
    }
    if (Date.now() > deadline) {
      throw new Error(`${run.name}: timed out; frames ${JSON.stringify(stats && stats.count)}:\n${lines.join('\n')}`);
    }
  }
  await checkDownloads(cdp, page, run);
  if (run.query.includes('report=')) {
    fs.writeFileSync(path.join(outDir, `${run.name}.report.json`), JSON.stringify(reportOf(lines), null, 2));
  }
  await cdp.send('Target.closeTarget', { targetId });
  await cdp.send('Target.disposeBrowserContext', { browserContextId });
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bladebow-chromium-'));
  const { chromium, endpoint } = await startChromium(profile);
  let failed = false;
  try {
    const socket = new WebSocket(endpoint, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
    await new Promise((resolve, reject) => { socket.on('open', resolve); socket.on('error', reject); });
    const cdp = new Protocol(socket);
    for (const run of runs) {
      await play(cdp, run);
    }
    socket.close();
  } catch (error) {
    console.error(String(error.stack || error));
    failed = true;
  } finally {
    const exited = new Promise((resolve) => chromium.on('exit', resolve));
    chromium.kill();
    await exited;
    // Chromium's child processes may still write to the profile for a moment after it exits.
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
  process.exit(failed ? 1 : 0);
}

main();
