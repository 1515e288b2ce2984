// --- Showing the sign on the controls --------------------------------------------

const boxes = [$('#ligne1'), $('#ligne2'), $('#ligne3')];
const counters = [$('#compte1'), $('#compte2'), $('#compte3')];
const notes = [$('#note1'), $('#note2'), $('#note3')];
const faceButtons = Array.from(faces.values(), (face) => face.button);
const colourInputs = { writing: $('#ecriture'), board: $('#fond-pancarte'), background: $('#fond-image') };
const formatInputs = Array.from(document.querySelectorAll('input[name="format"]'));
const scaleInputs = Array.from(document.querySelectorAll('input[name="scale"]'));
const download = $('#telecharger');

const AmpersandNote = 'Sur la pancarte, & souligne la lettre qui suit ; && écrit &.';

// The counter and the note under line i, and the box itself for a face of fewer lines:
// it keeps its text and its place, so that nothing moves when a face is picked.
function showLine(i) {
  const sign = state.sign;
  const used = linesOnFace(sign.face) > i;
  boxes[i].disabled = !used;
  counters[i].textContent = used ? sign.lines[i].length + ' / ' + LineMaxUnits
    : french('visage de ' + linesOnFace(sign.face) + '\u00a0lignes');
  const ampersand = used && drawnLine(sign.lines[i]).marks;
  notes[i].hidden = !ampersand;
  notes[i].textContent = ampersand ? french(AmpersandNote) : '';
}

function showSign({ controls = true } = {}) {
  const sign = state.sign;
  // The preview keeps the sign's own size; what is taken away has the size chosen.
  const address = signAddress(sign, sign.format, sign.scale);
  download.href = address;
  download.download = 'Image01.' + sign.format;
  imageLink.href = address;
  imageLink.textContent = readable(imageLink.href);
  pageLink.href = pageFragment(sign);
  pageLink.textContent = readable(pageLink.href);
  shareLink.href = shareAddress(sign);
  shareLink.textContent = readable(shareLink.href);
  for (const b of faceButtons) b.setAttribute('aria-checked', String(Number(b.dataset.visage) === sign.face));
  if (controls) {
    boxes.forEach((box, i) => { box.value = sign.lines[i]; });
    state.boxTexts = boxes.map((box) => box.value);
    for (const key of ColourKeys) colourInputs[key].value = sign[key];
    for (const input of formatInputs) input.checked = input.value === sign.format;
    for (const input of scaleInputs) input.checked = Number(input.value) === sign.scale;
  }
  boxes.forEach((box, i) => showLine(i));
  previewSoon();
}

// A change by the user: the page's address follows it, without a history entry per
// key; a copy made before no longer holds this sign.
function changed(options) {
  unsay('copie');
  showSign(options);
  history.replaceState(null, '', pageFragment(state.sign));
}

// --- Lines ---------------------------------------------------------------------------

boxes.forEach((box, i) => {
  box.addEventListener('input', (event) => {
    if (event.isComposing) return;
    const fit = boxFitted(state.boxTexts[i], box.value);
    if (fit) {
      box.value = fit.text;
      if (fit.caret !== null) box.setSelectionRange(fit.caret, fit.caret);
    }
    if (fit && fit.leftOut) {
      say('pleine' + i, 'La ligne ' + (i + 1) + ' est pleine (' + LineMaxUnits + '\u00a0caractères au plus) : « '
        + fit.leftOut.trim() + ' » n’a pas été écrit.');
    } else if (box.value.length < LineMaxUnits) {
      unsay('pleine' + i);
    }
    state.boxTexts[i] = box.value;
    state.sign.lines[i] = box.value;
    changed({ controls: false });
  });
  box.addEventListener('compositionend', () => box.dispatchEvent(new Event('input')));
});

// --- Faces: one choice among many; the arrows move and pick, one stop for Tab --------

function pickFace(number, focus) {
  const button = faces.get(number).button;
  faceButtons.forEach((b) => { b.tabIndex = b === button ? 0 : -1; });
  if (focus) button.focus();
  if (number === state.sign.face) return;
  state.sign.face = number;
  unsay('pleine0', 'pleine1', 'pleine2');
  changed({ controls: false });
}

faceButtons.forEach((button) => {
  button.addEventListener('click', () => pickFace(Number(button.dataset.visage), false));
});

$('#planche').addEventListener('keydown', (event) => {
  const steps = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };
  const step = steps[event.key];
  if (event.key === ' ') {
    event.preventDefault();
    pickFace(Number(document.activeElement.dataset.visage), true);
    return;
  }
  if (!step || event.altKey || event.ctrlKey || event.metaKey) return;
  event.preventDefault();
  const at = faceButtons.indexOf(document.activeElement);
  const to = faceButtons[(at + step + faceButtons.length) % faceButtons.length];
  pickFace(Number(to.dataset.visage), true);
});

// --- Colours, format, size, reset -------------------------------------------------------------

for (const key of ColourKeys) {
  colourInputs[key].addEventListener('input', () => {
    state.sign[key] = colourInputs[key].value.toLowerCase();
    changed({ controls: false });
  });
}

for (const input of formatInputs) {
  input.addEventListener('change', () => {
    if (input.checked) state.sign.format = input.value;
    changed({ controls: false });
  });
}

for (const input of scaleInputs) {
  input.addEventListener('change', () => {
    if (input.checked) state.sign.scale = Number(input.value);
    changed({ controls: false });
  });
}

// Back to the page as it opens. The boxes are emptied as an edit of their own, so that
// Ctrl+Z in a box brings its text back.
$('#remise').addEventListener('click', (event) => {
  for (const box of boxes) {
    if (!box.value) continue;
    const disabled = box.disabled;
    box.disabled = false;
    box.focus();
    box.select();
    if (!document.execCommand('delete')) box.value = '';
    box.disabled = disabled;
  }
  event.currentTarget.focus();
  state.sign = startSign();
  pickFace(StartFace, false);
  unsay('pleine0', 'pleine1', 'pleine2');
  changed();
});

$('#choix').addEventListener('submit', (event) => event.preventDefault());

// A link to another sign followed from this page, or an address typed over this one.
addEventListener('hashchange', () => {
  const read = signFromFragment(location.hash);
  if (!read) return;
  state.sign = read;
  pickFace(read.face, false);
  showSign();
});

state.sign = signFromFragment(location.hash) ?? startSign();
pickFace(state.sign.face, false);
showSign();
