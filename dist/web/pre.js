// Runs inside index.js before the game starts: the page's query becomes the command line,
// the save folder comes back from IndexedDB, the first data package and an input script
// named in the query are fetched into the file system.
Module.arguments = Module.arguments || [];
Module.preRun = Module.preRun || [];

// The data comes in packages (tools/web/packages): the first, the menu's, before the game
// starts; the one a scene needs when the game asks (the engine's DataPackages); the rest in
// the background once the first frame is drawn. A failed download is tried again, ever
// later, and the engine logs each failure.
var dataFolder = '/share/bladebow/';
var dataPackages = {};

function fetchReply(url) {
  return fetch(url).then(function (reply) {
    if (!reply.ok) {
      throw new Error(reply.status + ' ' + reply.statusText);
    }
    return reply;
  });
}

function fetchBytes(url) {
  return fetchReply(url).then(function (reply) {
    return reply.arrayBuffer();
  });
}

// The same, telling the page's progress bar how much of `total` bytes has come.
function fetchShowingProgress(url, total) {
  return fetchReply(url).then(function (reply) {
    var reader = reply.body.getReader();
    var parts = [];
    var got = 0;
    var pump = function () {
      return reader.read().then(function (part) {
        if (part.done) {
          return new Blob(parts).arrayBuffer();
        }
        parts.push(part.value);
        got += part.value.length;
        Module.setStatus('Downloading data... (' + got + '/' + total + ')');
        return pump();
      });
    };
    return pump();
  });
}

function checkedSize(name, bytes) {
  var expected = dataManifest.packages[name].bytes;
  if (bytes.byteLength !== expected) {
    throw new Error(bytes.byteLength + ' bytes, expected ' + expected);
  }
  return bytes;
}

function unpackData(name, bytes) {
  dataManifest.packages[name].files.forEach(function (file) {
    var path = dataFolder + file[0];
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, new Uint8Array(bytes, file[1], file[2]));
  });
}

Module.dataPackage = function (name) {
  return dataPackages[name] || { ready: false, failures: 0, error: '' };
};

// Resolves once the package's bytes are in; unpacking waits for the file system.
function downloadData(name) {
  var state = dataPackages[name];
  if (!state) {
    state = dataPackages[name] = { ready: false, failures: 0, error: '' };
    state.bytes = new Promise(function (resolve) {
      var attempt = function () {
        var url = 'data/' + name + '.data';
        var download = name === dataManifest.first
          ? fetchShowingProgress(url, dataManifest.packages[name].bytes) : fetchBytes(url);
        download.then(function (bytes) {
          resolve(checkedSize(name, bytes));
        }).catch(function (error) {
          state.failures++;
          state.error = 'data/' + name + '.data: ' + error.message;
          console.error('download failed: ' + state.error);
          if (name === dataManifest.first) {
            Module.setStatus('Cannot download ' + state.error + '; trying again');
          }
          setTimeout(attempt, Math.min(15000, 500 * Math.pow(2, state.failures)));
        });
      };
      attempt();
    });
  }
  return state;
}

Module.fetchDataPackage = function (name) {
  var state = downloadData(name);
  if (!state.unpacking) {
    state.unpacking = state.bytes.then(function (bytes) {
      unpackData(name, bytes);
      state.ready = true;
    });
  }
};

var dataManifest = null;
var firstData = fetchBytes('packages.json').then(function (bytes) {
  dataManifest = JSON.parse(new TextDecoder().decode(bytes));
  dataManifest.text = bytes;
  return downloadData(dataManifest.first).bytes;
});

Module.preRun.push(function () {
  addRunDependency('data');
  firstData
    .then(function (bytes) {
      FS.writeFile('/packages.json', new Uint8Array(dataManifest.text));
      unpackData(dataManifest.first, bytes);
      dataPackages[dataManifest.first].ready = true;
      removeRunDependency('data');
    })
    .catch(function (error) {
      // The game does not start without its data; the page says why.
      console.error('data: packages.json: ' + error.message);
      Module.setStatus('Cannot load the game data: ' + error.message);
    });
});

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

// Frame times for the page's tests and for a look from the console: frames run, when the
// first came (the page's clock), the longest gap between two, and the last few hundred gaps
// in milliseconds.
Module.frames = { count: 0, longestGap: 0, recent: [] };
Module.postMainLoop = function () {
  var frames = Module.frames;
  var now = performance.now();
  if (frames.count === 0) {
    frames.firstAt = now;
  } else {
    var gap = now - frames.last;
    frames.longestGap = Math.max(frames.longestGap, gap);
    frames.recent.push(gap);
    if (frames.recent.length > 300) {
      frames.recent.shift();
    }
  }
  frames.last = now;
  frames.count++;
  if (frames.count === 1 && dataManifest) {
    dataManifest.background.forEach(Module.fetchDataPackage);
  }
};
