// The page around the game: checks what the browser offers, loads the data package with a
// progress bar, mounts the player's folder on IndexedDB, sizes the canvas at 4:3 and shows
// what goes wrong in the page itself rather than on a blank canvas.
'use strict';
(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('bar');
  var statusLine = document.getElementById('status');
  var message = document.getElementById('message');
  var stage = document.getElementById('stage');
  var crisp = document.getElementById('crisp');
  var failed = false;

  function showMessage(text) {
    failed = true;
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  // The picture keeps 4:3 and fills what the page (or the screen) leaves; crisp pixels scale
  // by whole numbers only.
  function fit() {
    var full = document.fullscreenElement === stage;
    var width = full ? window.innerWidth : window.innerWidth - 16;
    var height = full ? window.innerHeight : window.innerHeight - 90;
    var scale = Math.max(0.25, Math.min(width / 640, height / 480));
    if (crisp.checked && scale >= 1) scale = Math.floor(scale);
    canvas.style.width = Math.round(640 * scale) + 'px';
    canvas.style.height = Math.round(480 * scale) + 'px';
  }
  try {
    crisp.checked = localStorage.getItem('velmora.crisp') === '1';
  } catch (e) { /* storage refused: the default stays */ }
  crisp.addEventListener('change', function () {
    try { localStorage.setItem('velmora.crisp', crisp.checked ? '1' : '0'); } catch (e) { }
    fit();
  });
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen();
    canvas.focus();
  }
  document.getElementById('full').addEventListener('click', toggleFullScreen);
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage('This browser cannot run WebAssembly, which Velmora needs. ' +
                'A current Firefox, Chrome, Edge or Safari runs it.');
    return;
  }
  if (!window.indexedDB) {
    showMessage('This browser offers no storage (IndexedDB) for saved games. ' +
                'Private windows of some browsers turn it off.');
    return;
  }

  // The player's folder is copied to IndexedDB a moment after it changes; only one copy runs
  // at a time.
  var saving = false, saveAgain = false;
  function savePlayerFolder() {
    if (typeof FS === 'undefined') return;
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.error('Velmora: the player\'s folder could not be stored: ' + err);
      if (saveAgain) { saveAgain = false; savePlayerFolder(); }
    });
  }

  // Sound: the game mixes, the page's audio callback takes 16-bit stereo frames from it. Browsers
  // start an audio context only after the player's first click or key.
  var audio = null, processor = null;
  function openAudio() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
      audio = new Context();
    } catch (e) {
      return 0;
    }
    return audio.sampleRate;
  }
  function resumeAudio() {
    if (audio && audio.state === 'suspended') audio.resume();
  }
  function startAudio() {
    processor = audio.createScriptProcessor(2048, 0, 2);
    processor.onaudioprocess = function (e) {
      var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      var at = running ? Module['_velmora_audio_mix'](left.length) : 0;
      if (!at) {
        left.fill(0);
        right.fill(0);
        return;
      }
      var samples = HEAP16.subarray(at >> 1, (at >> 1) + left.length * 2);
      for (var i = 0; i < left.length; ++i) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
    };
    processor.connect(audio.destination);
    ['mousedown', 'keydown', 'touchstart'].forEach(function (kind) {
      window.addEventListener(kind, resumeAudio, true);
    });
  }
  function stopAudio() {
    if (processor) processor.disconnect();
    if (audio) audio.close();
    processor = null;
    audio = null;
  }

  var started = performance.now();
  var running = false;
  window.Module = {
    canvas: canvas,
    arguments: (new URLSearchParams(location.search).get('args') || '').split(' ')
      .filter(function (a) { return a.length > 0; }),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // "Downloading data... (loaded/total)" while the data package arrives.
    setStatus: function (text) {
      if (failed || !text) return;
      var m = text.match(/\((\d+(\.\d+)?)\/(\d+)\)/);
      if (m) {
        bar.style.width = (100 * m[1] / m[3]).toFixed(1) + '%';
        statusLine.textContent = 'Loading the game data: ' +
          (m[1] / 1048576).toFixed(1) + ' of ' + (m[3] / 1048576).toFixed(1) + ' MB';
      } else {
        statusLine.textContent = text;
      }
    },
    preRun: [function () {
      FS.mkdir('/player');
      FS.mount(IDBFS, {}, '/player');
      addRunDependency('player-folder');
      FS.syncfs(true, function (err) {
        if (err) console.error('Velmora: the player\'s folder could not be read: ' + err);
        removeRunDependency('player-folder');
      });
    }],
    onRuntimeInitialized: function () {
      running = true;
      statusLine.textContent = 'Starting…';
      setInterval(savePlayerFolder, 2000);
    },
    onFirstFrame: function () {
      loading.hidden = true;
      window.velmoraFirstFrameMs = performance.now() - started;
      canvas.focus();
    },
    onExit: function (code) {
      running = false;
      savePlayerFolder();
      if (!failed) {
        showMessage(code === 0 ? 'The game has ended. Reload the page to play again.'
                               : 'The game has stopped (status ' + code + ').');
      }
    },
    onAbort: function (what) {
      running = false;
      showMessage('The game has stopped: ' + what);
    },
    showError: function (text) { showMessage(text); },
    // The game's state ("current=MainMenu ..."), for the tests that drive the page.
    velmoraState: function () {
      return running ? UTF8ToString(Module['_velmora_state']()) : '';
    },
    savePlayerFolder: savePlayerFolder,
    openAudio: openAudio,
    startAudio: startAudio,
    stopAudio: stopAudio,
    toggleFullScreen: toggleFullScreen,
  };

  // A file the page needs that the server does not give: named in the page.
  window.addEventListener('error', function (e) {
    var what = (e && e.message) || 'unknown error';
    if (/NetworkError|not found|404|failed to load/i.test(what)) {
      showMessage('A data file could not be loaded from the server (' + what + ').\n' +
                  'Game will abort.');
    } else if (!failed) {
      console.error(what);
    }
  });
  function load(src) {
    var script = document.createElement('script');
    script.src = src;
    script.async = false;  // in order: the data package first, then the game
    script.onerror = function () {
      showMessage('The file ' + src + ' could not be loaded from the server.');
    };
    document.body.appendChild(script);
  }
  load('data.js');
  load('velmora.js');
})();
