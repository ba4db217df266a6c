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
  var notice = document.getElementById('notice');
  var crisp = document.getElementById('crisp');
  var failed = false;

  // A line under the picture that goes away by itself; links may follow the text.
  var noticeTimer = null;
  var lastError = '';
  function showNotice(text, links) {
    notice.textContent = text;
    (links || []).forEach(function (link) {
      notice.appendChild(document.createTextNode(' '));
      notice.appendChild(link);
    });
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { notice.hidden = true; }, 15000);
  }

  // The game's question boxes, drawn in the page: OK; OK and Cancel; Yes and No; Yes, No and
  // Cancel. The answer is the game's number for the button; Esc answers Cancel (or No, or OK).
  // While it is open the game takes no click or key (platform/web/web_platform.cpp).
  var kAnswers = [[['OK', 1]], [['OK', 1], ['Cancel', 2]], [['Yes', 6], ['No', 7]],
                  [['Yes', 6], ['No', 7], ['Cancel', 2]]];
  function ask(caption, text, buttons, error) {
    var box = document.getElementById('box');
    var row = document.getElementById('box-buttons');
    document.getElementById('box-caption').textContent = caption;
    document.getElementById('box-text').textContent = text;
    box.classList.toggle('error', !!error);
    row.textContent = '';
    // An error the game ends on stays written in the page (see gameEnded).
    if (error) lastError = caption + ': ' + text;
    var answers = kAnswers[buttons] || kAnswers[0];
    return new Promise(function (resolve) {
      function answer(value) {
        window.removeEventListener('keydown', onKey, true);
        box.hidden = true;
        Module['boxOpen'] = false;
        canvas.focus();
        resolve(value);
      }
      function onKey(e) {
        var key = e.key.toLowerCase();
        var pick = null;
        if (e.key === 'Escape') pick = answers[answers.length - 1][1];
        answers.forEach(function (a) { if (key === a[0][0].toLowerCase()) pick = a[1]; });
        if (pick !== null) {
          e.preventDefault();
          answer(pick);
        }
      }
      answers.forEach(function (a) {
        var button = document.createElement('button');
        button.type = 'button';
        button.textContent = a[0];
        button.dataset.answer = a[1];
        button.addEventListener('click', function () { answer(a[1]); });
        row.appendChild(button);
      });
      window.addEventListener('keydown', onKey, true);
      box.hidden = false;
      Module['boxOpen'] = true;
      row.firstChild.focus();
    });
  }

  // A picture the player takes (F9) is kept in the player's folder and offered as a download.
  function offerPicture(path) {
    var name = path.substr(path.lastIndexOf('/') + 1);
    var link = document.createElement('a');
    link.textContent = 'Download';
    link.download = name;
    link.href = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'image/jpeg' }));
    link.id = 'picture-link';
    showNotice('Picture ' + name + ' taken.', [link]);
  }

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
  // at a time. done(error), when given, is called once a copy started after the call has ended:
  // a save waits for it and fails when the browser refuses to store it (its storage full).
  var saving = false, waiting = [];
  function savePlayerFolder(done) {
    if (typeof FS === 'undefined') {
      if (done) done(null);
      return;
    }
    if (done) waiting.push(done);
    if (saving) return;
    saving = true;
    var callers = waiting;
    waiting = [];
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) {
        console.warn('Velmora: the player\'s folder could not be stored: ' + err);
        showNotice('The browser did not store the game\'s files (' + (err.name || err) +
                   '): its storage may be full.');
      }
      callers.forEach(function (callback) { callback(err); });
      if (waiting.length) savePlayerFolder();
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
  // The mix goes to the output ahead of time, about kAudioLead seconds, in chunks of
  // kAudioChunk frames: an AudioWorklet plays them on the browser's audio thread. Where there is
  // none (an old browser, or a page not served securely) a ScriptProcessor asks for them instead.
  var kAudioLead = 0.12, kAudioChunk = 1024;
  var worklet = null, pump = null, queuedUntil = 0;
  function mix(frames) {
    var at = running ? Module['_velmora_audio_mix'](frames) : 0;
    return at ? HEAP16.subarray(at >> 1, (at >> 1) + frames * 2) : null;
  }
  function feedWorklet() {
    if (!audio || audio.state !== 'running') return;
    if (queuedUntil < audio.currentTime) queuedUntil = audio.currentTime;
    while (queuedUntil - audio.currentTime < kAudioLead) {
      var samples = mix(kAudioChunk);
      var chunk = new Float32Array(kAudioChunk * 2);
      if (samples) {
        for (var i = 0; i < chunk.length; ++i) chunk[i] = samples[i] / 32768;
      }
      worklet.port.postMessage(chunk, [chunk.buffer]);
      queuedUntil += kAudioChunk / audio.sampleRate;
    }
  }
  function startScriptProcessor() {
    processor = audio.createScriptProcessor(2048, 0, 2);
    processor.onaudioprocess = function (e) {
      var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      var samples = mix(left.length);
      if (!samples) {
        left.fill(0);
        right.fill(0);
        return;
      }
      for (var i = 0; i < left.length; ++i) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
    };
    processor.connect(audio.destination);
    Module['audioOutput'] = 'ScriptProcessor';
  }
  function startAudio() {
    var context = audio;
    var ready = context.audioWorklet ?
      context.audioWorklet.addModule('velmora-audio.js') : Promise.reject(new Error('none'));
    ready.then(function () {
      if (audio !== context) return;
      worklet = new AudioWorkletNode(context, 'velmora-output',
                                     { numberOfInputs: 0, outputChannelCount: [2] });
      worklet.connect(context.destination);
      pump = setInterval(feedWorklet, 20);
      Module['audioOutput'] = 'AudioWorklet';
    }).catch(function () {
      if (audio === context) startScriptProcessor();
    });
    ['mousedown', 'keydown', 'touchstart'].forEach(function (kind) {
      window.addEventListener(kind, resumeAudio, true);
    });
  }
  // A music track decoded by the browser, at the output's rate (platform/web/mp3_web.cpp).
  function decodeMusic(bytes) {
    if (!audio) return Promise.reject(new Error('no Web Audio'));
    return audio.decodeAudioData(bytes).then(function (buffer) {
      Module['musicDecoded'] = (Module['musicDecoded'] || 0) + 1;
      return buffer;
    });
  }
  function stopAudio() {
    if (pump) clearInterval(pump);
    if (worklet) worklet.disconnect();
    if (processor) processor.disconnect();
    if (audio) audio.close();
    processor = null;
    worklet = null;
    pump = null;
    audio = null;
  }

  // The game has ended (the program's exit, or main's last word): the player's folder is stored
  // and the page says so, with the error the game stopped on when there was one.
  var ended = false;
  function gameEnded(code) {
    if (ended) return;
    ended = true;
    running = false;
    savePlayerFolder();
    if (!failed) {
      showMessage(code === 0 ? 'The game has ended. Reload the page to play again.'
                             : (lastError ? lastError + '\n\n' : '') +
                               'The game has stopped (status ' + code + ').');
    }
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
      // The game writes a picture to a temporary name and renames it when it is complete.
      var rename = FS.rename;
      FS.rename = function (from, to) {
        var result = rename.apply(FS, arguments);
        if (/^\/player\/.*\/KX\d+\.JPG$/i.test(to)) offerPicture(to);
        return result;
      };
      statusLine.textContent = 'Starting…';
      setInterval(savePlayerFolder, 2000);
    },
    onFirstFrame: function () {
      loading.hidden = true;
      window.velmoraFirstFrameMs = performance.now() - started;
      canvas.focus();
      // The sound effects and the largest pictures come next, before the game asks for them;
      // the music and the videos only when first played, the English pictures (Graphics/en/)
      // only when a game in English opens them.
      if (Module['fetchLaterFiles']) {
        Module['fetchLaterFiles'](function (path) {
          return /^\/data\/(Audio\/|Graphics\/(?!en\/))/.test(path);
        });
      }
    },
    onExit: gameEnded,
    onGameEnd: gameEnded,
    onAbort: function (what) {
      running = false;
      showMessage('The game has stopped: ' + what);
    },
    // The game's state ("current=MainMenu ..."), for the tests that drive the page.
    velmoraState: function () {
      return running ? UTF8ToString(Module['_velmora_state']()) : '';
    },
    savePlayerFolder: savePlayerFolder,
    openAudio: openAudio,
    startAudio: startAudio,
    stopAudio: stopAudio,
    decodeMusic: decodeMusic,
    audioRate: function () { return audio ? audio.sampleRate : 0; },
    ask: ask,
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
  load('velmora-files.js');
  load('data.js');
  load('velmora.js');
})();
