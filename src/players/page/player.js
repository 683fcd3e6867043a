// The page between the Flash control and Ruffle. Commands come from the
// control over the web channel; the control film reports the film's state
// through ExternalInterface.call("tbState", ...), which lands here.
"use strict";

// Chromium's fetch() only knows http(s); our scheme is read with
// XMLHttpRequest, which Ruffle cannot tell from a fetch.
(function () {
  const nativeFetch = window.fetch.bind(window);
  window.fetch = function (input, init) {
    const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    if (!String(url).startsWith("tobrina-flash:")) return nativeFetch(input, init);
    return new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open("GET", url);
      xhr.responseType = "arraybuffer";
      xhr.onload = () => {
        if (xhr.status !== 0 && xhr.status !== 200) return reject(new TypeError("cannot load " + url));
        const type = xhr.getResponseHeader("Content-Type") || "application/octet-stream";
        const response = new Response(xhr.response, { status: 200, headers: { "Content-Type": type } });
        Object.defineProperty(response, "url", { value: String(url) });
        resolve(response);
      };
      xhr.onerror = () => reject(new TypeError("cannot load " + url));
      xhr.send();
    });
  };
})();

window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "tobrina-flash://player/ruffle/",
  polyfills: false,
  autoplay: "on",
  unmuteOverlay: "hidden",
  splashScreen: false,
  contextMenu: "off",
  letterbox: "on",
  allowScriptAccess: true,
  openUrlMode: "deny",
  allowNetworking: "all", // ExternalInterface and FSCommand need it; the profile lets nothing out
  warnOnUnsupportedContent: false,
  showSwfDownload: false,
  logLevel: "error",
  preferredRenderer: "canvas", // no GPU needed, and no failed WebGL attempts first
};

let bridge = null;
let player = null;
let film = 0; // the film shown, named on every report
let controlled = false;
let filmReady = false;
let pending = []; // commands that wait for the film
let applied = 0; // number of the last command carried out
let clean = null; // the window's own names and values before any film

function run(seq, command) {
  if (!filmReady) {
    pending.push([seq, command]);
    return;
  }
  try {
    command();
  } catch (e) {
    bridge.failed(film, String(e));
  }
  applied = Math.max(applied, seq);
}

function api() {
  return player.ruffle ? player.ruffle() : player;
}

window.tbState = function (frame, total, playing) {
  if (typeof total !== "number" || total <= 0) return;
  if (!filmReady) {
    filmReady = true;
    const waiting = pending;
    pending = [];
    for (const [seq, command] of waiting) run(seq, command);
  }
  bridge.state(film, applied, frame, total, !!playing);
};

// Films of ActionScript 3 run without the control film: only play and pause
// of the whole player, the state polled from Ruffle.
function pollAs3() {
  if (controlled || !player) return;
  const meta = api().metadata;
  if (meta && meta.numFrames) {
    if (!filmReady) window.tbState(1, meta.numFrames, api().isPlaying);
    else bridge.state(film, applied, 0, meta.numFrames, !!api().isPlaying);
  }
}

function load(number, url, isControlled, loop) {
  film = number;
  controlled = isControlled;
  filmReady = false;
  pending = [];
  if (!player) {
    const ruffle = window.RufflePlayer.newest();
    player = ruffle.createPlayer();
    player.id = "player";
    document.body.appendChild(player);
    api().addFSCommandHandler((command, args) => bridge.fsCommand(film, String(command), String(args)));
  }
  const loader = api().load ? api() : player;
  run(0, () => controlled && player.tbLoop(loop));
  loader.load({ url: url, allowScriptAccess: true }).catch((e) => bridge.failed(film, "Ruffle: " + e));
}

// The page goes to the next film as it was before the first: Ruffle's
// instance goes with its element (sound and all), and what films' scripts
// added to the window or changed in it goes too. Ruffle's module, compiled
// once, stays.
function clear() {
  if (player) player.remove();
  player = null;
  document.body.replaceChildren();
  film = 0;
  controlled = false;
  filmReady = false;
  pending = [];
  applied = 0;
  for (const name of Object.getOwnPropertyNames(window)) {
    try {
      if (!clean.has(name)) delete window[name];
      else if (clean.get(name) !== accessor && window[name] !== clean.get(name)) window[name] = clean.get(name);
    } catch (e) {
      // a property the window will not give up
    }
  }
}

const accessor = {}; // marks a name whose value is not compared

window.addEventListener("load", () => {
  new QWebChannel(qt.webChannelTransport, (channel) => {
    bridge = channel.objects.bridge;
    clean = new Map();
    for (const name of Object.getOwnPropertyNames(window)) {
      const d = Object.getOwnPropertyDescriptor(window, name);
      clean.set(name, d && "value" in d && d.writable ? d.value : accessor);
    }
    setInterval(pollAs3, 100);
    bridge.load.connect(load);
    bridge.clear.connect(clear);
    bridge.play.connect((seq) => run(seq, () => (controlled ? player.tbPlay() : api().resume())));
    bridge.stop.connect((seq) => run(seq, () => (controlled ? player.tbStop() : api().suspend())));
    bridge.gotoFrame.connect((seq, frame, play) =>
      run(seq, () => {
        if (!controlled) return;
        if (play) player.tbGotoAndPlay(frame);
        else player.tbGotoAndStop(frame);
      }));
    bridge.setLoop.connect((on) => run(0, () => controlled && player.tbLoop(on)));
    window.addEventListener("error", (e) => bridge.failed(film, String(e.message)));
    bridge.pageReady();
  });
});
