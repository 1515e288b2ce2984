// The sign maker page: the controls make a sign, the sign makes an address under
// /signe/, and the server draws that address as the window would save it. The page
// itself draws nothing. These parts share one scope; this one holds what the page
// knows and the one object that holds its state.

const $ = (selector) => document.querySelector(selector);

// The faces and the line limit, as the server wrote them into the page from its table.
const faces = new Map(Array.from(document.querySelectorAll('.visage'), (button) => [
  Number(button.dataset.visage), { lines: Number(button.dataset.lignes), label: button.title, button },
]));
const LineMaxUnits = Number($('#choix').dataset.ligneMax);
const faceExists = (n) => faces.has(n);
const linesOnFace = (n) => faces.get(n).lines;
const twoDigits = (n) => String(n).padStart(2, '0');

const StartFace = 20;
const StartColours = { writing: '#000000', board: '#ffffff', background: '#f0f0f0' };
const StartFormat = 'gif';
const Formats = ['gif', 'png', 'jpg', 'bmp', 'webp'];
const StartScale = 1;
const Scales = [1, 2, 3, 4];
const ColourKeys = ['writing', 'board', 'background'];

function startSign() {
  return { face: StartFace, lines: ['', '', ''], ...StartColours, format: StartFormat, scale: StartScale };
}

// Everything the page holds that its controls do not show by themselves.
const state = {
  // The sign being made.
  sign: startSign(),
  // Each box's text as last seen, to tell what a change brought in.
  boxTexts: ['', '', ''],
  // What the status line may say, by cause; the newest cause that still holds is shown.
  messages: new Map(),
  preview: {
    asked: 0,            // tickets of the pictures asked for
    shownTicket: 0,      // the ticket of the picture on screen
    shownAddress: $('#pancarte').getAttribute('src'),
    pauseTimer: 0,
    lastAsk: -Infinity,
    stale: false,        // the picture on screen is not the sign the controls show
    retryTimer: 0,
    retryDelay: 0,
  },
};
