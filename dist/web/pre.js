// Runs inside index.js before the game starts: the page's query becomes the command line,
// the save folder comes back from IndexedDB, and an input script named in the query is
// fetched into the file system.
Module.arguments = Module.arguments || [];
Module.preRun = Module.preRun || [];

Module.preRun.push(function () {
  var query = new URLSearchParams(location.search);
  query.forEach(function (value, name) {
    if (name !== 'input') {
      Module.arguments.push('--' + name);
      if (value !== '') {
        Module.arguments.push(value);
      }
    }
  });

  FS.mkdir('/user');
  FS.mount(IDBFS, {}, '/user');
  ENV.BLADEBOW_USER_DIR = '/user';
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) {
      console.error('saves: cannot read IndexedDB: ' + error);
    }
    removeRunDependency('saves');
  });

  var script = query.get('input');
  if (script) {
    Module.arguments.push('--input', '/input.txt');
    addRunDependency('input');
    fetch(script)
      .then(function (reply) {
        if (!reply.ok) {
          throw new Error(reply.status + ' ' + reply.statusText);
        }
        return reply.text();
      })
      .then(function (text) {
        FS.writeFile('/input.txt', text);
      })
      .catch(function (error) {
        console.error('input script ' + script + ': ' + error);
      })
      .then(function () {
        removeRunDependency('input');
      });
  }
});

// Frame times for the page's tests and for a look from the console: frames run, the longest
// gap between two, and the last few hundred gaps in milliseconds.
Module.frames = { count: 0, longestGap: 0, recent: [] };
Module.postMainLoop = function () {
  var frames = Module.frames;
  var now = performance.now();
  if (frames.count > 0) {
    var gap = now - frames.last;
    frames.longestGap = Math.max(frames.longestGap, gap);
    frames.recent.push(gap);
    if (frames.recent.length > 300) {
      frames.recent.shift();
    }
  }
  frames.last = now;
  frames.count++;
};
