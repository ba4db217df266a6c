// The data files that are not in the first package (the sound effects, the music, the videos and
// the largest pictures; tools/web/pack_data.py chooses them) stand in /data as empty files, so the
// game's lookups by name see them. The first time the game opens one, the open waits (through
// Asyncify) while the page fetches it from data/ beside the page; a file the server does not give
// is taken away, so the game reports it missing with its own words, naming the file. The page may
// also fetch them ahead (Module.fetchLaterFiles) once the main menu shows.
(function () {
  var later = Module['laterFiles'] || {};
  var fetching = {};  // path -> the promise of its fetch (true when it arrived)
  var settled = {};   // path -> true once its fetch has ended, well or not

  function fetchLaterFile(path) {
    if (!fetching[path]) {
      fetching[path] = fetch(encodeURI(path.substr(1)), { credentials: 'same-origin' })
        .then(function (response) {
          if (!response.ok) throw new Error('status ' + response.status);
          return response.arrayBuffer();
        })
        .then(function (bytes) {
          FS.writeFile(path, new Uint8Array(bytes));
          return true;
        })
        .catch(function (error) {
          console.warn('Velmora: ' + path + ' could not be fetched from the server (' + error + ')');
          try {
            FS.unlink(path);
          } catch (e) { /* already gone */ }
          return false;
        });
    }
    return fetching[path];
  }

  // The empty stand-ins, made once the package has put /data in place.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    Object.keys(later).forEach(function (path) {
      var slash = path.lastIndexOf('/');
      FS.mkdirTree(path.substr(0, slash));
      FS.writeFile(path, new Uint8Array(0));
    });
  });

  // One after the other, so the game's own first need is not slowed by many at once.
  Module['fetchLaterFiles'] = function (test) {
    var paths = Object.keys(later).filter(function (path) { return test(path); });
    return paths.reduce(function (chain, path) {
      return chain.then(function () { return fetchLaterFile(path); });
    }, Promise.resolve());
  };
  // Resolves once the file is in place (at once for a file of the first package).
  Module['fetchLaterFile'] = function (path) {
    return later.hasOwnProperty(path) ? fetchLaterFile(path) : Promise.resolve(true);
  };
  Module['laterFileLengthMs'] = function (path) {
    var entry = later[PATH_FS.resolve(path)];
    return entry && typeof entry.ms === 'number' ? entry.ms : -1;
  };

  var open = ___syscall_open;
  function openDataFile(pathPointer, flags, varargs) {
    // Coming back from the wait: the file is in place (or gone), the open goes on.
    if (Asyncify.state === Asyncify.State.Rewinding) {
      Asyncify.handleSleep(function () {});
      return open(pathPointer, flags, varargs);
    }
    var path = PATH_FS.resolve(UTF8ToString(pathPointer));
    if (later.hasOwnProperty(path) && !settled[path]) {
      Asyncify.handleSleep(function (wakeUp) {
        fetchLaterFile(path).then(function () {
          settled[path] = true;
          wakeUp(0);
        });
      });
      return 0;  // unwinding: the value is not used
    }
    return open(pathPointer, flags, varargs);
  }
  for (var name in asmLibraryArg) {
    if (asmLibraryArg[name] === ___syscall_open) asmLibraryArg[name] = openDataFile;
  }
})();

// A file of the player's folder made safe (fsync) waits until the folder is in the browser's
// storage, and fails when the browser refuses it (its storage full), so a save is reported as
// failed instead of lost at the next reload. The page's own copy to the storage runs the same way
// (Module.savePlayerFolder), one at a time.
(function () {
  var kNoSpace = 51, kBadFile = 8;
  var sync = _fd_sync;
  function syncFile(fd) {
    if (Asyncify.state === Asyncify.State.Rewinding) return Asyncify.handleSleep(function () {});
    var stream = FS.getStream(fd);
    if (!stream) return kBadFile;
    if (!stream.path || stream.path.indexOf('/player/') !== 0 || !Module['savePlayerFolder']) {
      return sync(fd);
    }
    return Asyncify.handleSleep(function (wakeUp) {
      Module['savePlayerFolder'](function (error) { wakeUp(error ? kNoSpace : 0); });
    });
  }
  for (var name in asmLibraryArg) {
    if (asmLibraryArg[name] === _fd_sync) asmLibraryArg[name] = syncFile;
  }
})();
