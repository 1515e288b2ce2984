// The sign maker page: the controls make a sign, the sign makes an address under
// /signe/, and the server draws that address as the window would save it. The page
// itself draws nothing.
'use strict';

(() => {
  // An edit box of the window takes 23 UTF-16 code units.
  const LineMaxUnits = 23;
  // The preview follows the typing: the first change at once, the next ones at most this
  // often, so that a burst of keys asks for one picture, not one each.
  const PreviewPauseMs = 40;
  const ResetFace = 20;
  const ResetColours = { writing: '#000000', board: '#ffffff', background: '#f0f0f0' };
  const ResetFormat = 'gif';
  // The window's lines read this after a reset, until the user writes over them.
  const ResetLine = '---';
  const Formats = ['gif', 'png', 'jpg', 'bmp'];
  const ColourKeys = ['writing', 'board', 'background'];

  const faceExists = (n) => (n >= 1 && n <= 16) || (n >= 20 && n <= 27);
  const linesOnFace = (n) => (n <= 16 ? 2 : 3);
  const twoDigits = (n) => String(n).padStart(2, '0');

  // --- The address of a sign -------------------------------------------------------

  const LineEscapes = { _: '__', ' ': '_', '?': '~q', '/': '~s', '#': '~h', '%': '~p', '~': '~~' };
  const TildeEscapes = { q: '?', s: '/', h: '#', p: '%', '~': '~' };
  const KeptInUrl = /[A-Za-z0-9\-._~!$&'()*+,;=:@]/;
  const utf8 = new TextEncoder();

  function percentEncoded(text) {
    let out = '';
    for (const byte of utf8.encode(text)) {
      const c = String.fromCharCode(byte);
      out += byte < 0x80 && KeptInUrl.test(c) ? c : '%' + byte.toString(16).toUpperCase().padStart(2, '0');
    }
    return out;
  }

  // As the server writes a line: a run of _ reads as underscores two by two and a space
  // at its end, so a space before another space or an underscore is written %20.
  function escapedLine(text) {
    const characters = Array.from(text);
    return characters.map((c, i) => (c === ' ' && (characters[i + 1] === ' ' || characters[i + 1] === '_')
      ? '%20' : percentEncoded(LineEscapes[c] ?? c))).join('');
  }

  // A line of an address back to its text; null when it is not one.
  function lineFromAddress(piece) {
    let text;
    try {
      text = decodeURIComponent(piece);
    } catch {
      return null;
    }
    let out = '';
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (c === '_') {
        if (text[i + 1] === '_') { out += '_'; ++i; } else out += ' ';
      } else if (c === '~') {
        const plain = TildeEscapes[text[i + 1]];
        if (plain === undefined) return null;
        out += plain;
        ++i;
      } else {
        out += c;
      }
    }
    return out;
  }

  // The lines the sign shows, from the top, up to the last one that is not empty.
  function signLines(sign) {
    const lines = sign.lines.slice(0, linesOnFace(sign.face));
    while (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
    return lines;
  }

  function colourQuery(sign) {
    return ColourKeys.filter((key) => sign[key] !== ResetColours[key])
      .map((key) => key + '=' + sign[key].slice(1).toUpperCase());
  }

  // "/signe/22/Salut/les_amis.png?board=FFFF80": what the server answers with the picture.
  function signAddress(sign, format = sign.format) {
    const query = colourQuery(sign);
    return '/signe/' + twoDigits(sign.face) + '/' + signLines(sign).map(escapedLine).join('/') + '.' + format
      + (query.length ? '?' + query.join('&') : '');
  }

  // "#22/Salut/les_amis?board=FFFF80": the page's own address for the same sign.
  function pageFragment(sign) {
    const query = colourQuery(sign);
    if (sign.format !== ResetFormat) query.push('format=' + sign.format);
    return '#' + twoDigits(sign.face) + '/' + signLines(sign).map(escapedLine).join('/')
      + (query.length ? '?' + query.join('&') : '');
  }

  // The sign a page address holds; null for none. What cannot be read keeps the reset's.
  function signFromFragment(fragment) {
    const text = fragment.replace(/^#/, '');
    if (!text) return null;
    const mark = text.indexOf('?');
    const pieces = (mark < 0 ? text : text.slice(0, mark)).split('/');
    const face = /^\d{1,2}$/.test(pieces[0]) ? Number(pieces[0]) : NaN;
    if (!faceExists(face)) return null;
    const sign = resetSign();
    sign.face = face;
    sign.lines = ['', '', ''];
    pieces.slice(1, 1 + linesOnFace(face)).forEach((piece, i) => {
      sign.lines[i] = fitted(withoutControls(lineFromAddress(piece) ?? ''), LineMaxUnits);
    });
    for (const pair of (mark < 0 ? '' : text.slice(mark + 1)).split('&')) {
      const [key, value = ''] = pair.split('=');
      const colour = /^(?:#|%23)?([0-9a-f]{6})$/i.exec(value);
      if (ColourKeys.includes(key) && colour) sign[key] = '#' + colour[1].toLowerCase();
      if (key === 'format' && Formats.includes(value.toLowerCase())) sign.format = value.toLowerCase();
    }
    return sign;
  }

  // --- Lines that never cut a character ----------------------------------------------

  const graphemes = typeof Intl === 'object' && Intl.Segmenter
    ? (text) => Array.from(new Intl.Segmenter('fr', { granularity: 'grapheme' }).segment(text), (s) => s.segment)
    : (text) => Array.from(text);

  // The longest start of `text` of at most `units` UTF-16 units that ends between two
  // characters as a reader sees them (an accent stays on its letter, an emoji whole).
  function fitted(text, units) {
    if (text.length <= units) return text;
    let out = '';
    for (const g of graphemes(text)) {
      if (out.length + g.length > units) break;
      out += g;
    }
    return out;
  }

  // A box holds one line: a tab from a paste stays, as in the window; other control
  // characters (C0, DEL, C1) would make an address the server refuses.
  const withoutControls = (text) => text.replace(/[\u0000-\u0008\u000a-\u001f\u007f-\u009f]/g, '');

  // The box's new text, made to fit: what was there stays, and of what came in, as
  // many whole characters as there is room for. The two texts are compared character by
  // character as a reader sees them, so that what came in takes along the character it
  // joins (an accent typed after its letter, a skin tone after its emoji); when nothing
  // of it fits, that character stays as it was. Returns the text and where the caret goes.
  function boxFitted(before, after) {
    const clean = withoutControls(after);
    if (clean.length <= LineMaxUnits) return clean === after ? null : { text: clean, caret: null };
    const old = graphemes(before);
    const now = graphemes(clean);
    let head = 0;
    while (head < old.length && head < now.length && old[head] === now[head]) ++head;
    let tail = 0;
    while (tail < old.length - head && tail < now.length - head
           && old[old.length - 1 - tail] === now[now.length - 1 - tail]) ++tail;
    const start = now.slice(0, head).join('');
    const end = now.slice(now.length - tail).join('');
    const room = LineMaxUnits - start.length - end.length;
    if (room < 0) return { text: fitted(clean, LineMaxUnits), caret: null };
    let added = fitted(now.slice(head, now.length - tail).join(''), room);
    if (!added) added = old.slice(head, old.length - tail).join('');
    return { text: start + added + end, caret: start.length + added.length };
  }

  // --- The page -----------------------------------------------------------------------

  function resetSign() {
    return {
      face: ResetFace,
      lines: [ResetLine, ResetLine, ResetLine],
      ...ResetColours,
      format: ResetFormat,
    };
  }

  const $ = (selector) => document.querySelector(selector);
  const boxes = [$('#ligne1'), $('#ligne2'), $('#ligne3')];
  const thirdLinePlace = $('#place-ligne3');
  const faceButtons = Array.from(document.querySelectorAll('.visage'));
  const colourInputs = { writing: $('#ecriture'), board: $('#fond-pancarte'), background: $('#fond-image') };
  const formatInputs = Array.from(document.querySelectorAll('input[name="format"]'));
  const download = $('#telecharger');
  const link = $('#lien');
  const status = $('#etat');

  let sign = signFromFragment(location.hash) ?? resetSign();
  let boxTexts = boxes.map((box) => box.value);
  let framed = faceButtons.findIndex((b) => Number(b.dataset.visage) === sign.face);

  // Whether the status says why the server refused the sign the page holds.
  let refusalShown = false;

  function say(text) {
    refusalShown = false;
    // The same message again is announced again.
    status.textContent = '';
    if (text) requestAnimationFrame(() => { status.textContent = text; });
  }

  function describe(s) {
    const lines = signLines(s).map((line) => '« ' + line + ' »').join(', ');
    return 'Visage ' + twoDigits(s.face) + ', pancarte de ' + linesOnFace(s.face) + ' lignes : ' + lines;
  }

  // --- The preview: the old picture stays until the new one is ready ----------------

  let asked = 0;
  let shownTicket = 0;
  let shownAddress = $('#pancarte').getAttribute('src');
  let pauseTimer = 0;
  let lastAsk = -Infinity;

  function previewSoon() {
    if (!pauseTimer && performance.now() - lastAsk >= PreviewPauseMs) {
      preview();
      return;
    }
    clearTimeout(pauseTimer);
    pauseTimer = setTimeout(() => { pauseTimer = 0; preview(); }, PreviewPauseMs);
  }

  function preview() {
    lastAsk = performance.now();
    const address = signAddress(sign);
    const ticket = ++asked;
    const alt = describe(sign);
    if (address === shownAddress) {
      shownTicket = ticket;
      $('#pancarte').alt = alt;
      shownAgain();
      return;
    }
    const next = new Image(132, 122);
    next.src = address;
    next.decode().then(() => {
      if (ticket < shownTicket) return;
      shownTicket = ticket;
      shownAddress = address;
      next.id = 'pancarte';
      next.alt = alt;
      $('#pancarte').replaceWith(next);
      shownAgain();
    }, () => {
      if (ticket < shownTicket) return;
      // The last picture stays; none asked for before this one replaces it any more.
      shownTicket = ticket;
      if (ticket === asked) refused(address);
    });
  }

  const ServerSilent = 'La pancarte n\'a pas pu être faite : le serveur ne répond pas.';
  const refusalText = (why) => 'La pancarte n\'a pas pu être faite' + (why ? ' : ' + why : '.');

  // The server's short French text in its answer for a sign it refuses; null when it
  // answered with the sign.
  async function refusalIn(answer) {
    return answer.ok ? null : refusalText((await answer.text()).trim());
  }

  async function refusalOf(address) {
    try {
      return await refusalIn(await fetch(address));
    } catch {
      return ServerSilent;
    }
  }

  function refused(address) {
    refusalOf(address).then((why) => {
      if (why === null || address !== signAddress(sign)) return;
      say(why);
      refusalShown = true;
    });
  }

  // A sign shown again after a refusal: the refusal no longer holds.
  function shownAgain() {
    if (refusalShown) say('');
  }

  // --- Showing the sign on the controls --------------------------------------------

  function showSign({ controls = true } = {}) {
    const address = signAddress(sign);
    const absolute = new URL(address, location.href).href;
    download.href = address;
    download.download = 'Image01.' + sign.format;
    link.href = address;
    link.textContent = absolute;
    thirdLinePlace.hidden = linesOnFace(sign.face) < 3;
    for (const b of faceButtons) b.setAttribute('aria-pressed', String(Number(b.dataset.visage) === sign.face));
    if (controls) {
      boxes.forEach((box, i) => { box.value = sign.lines[i]; });
      boxTexts = boxes.map((box) => box.value);
      for (const key of ColourKeys) colourInputs[key].value = sign[key];
      for (const input of formatInputs) input.checked = input.value === sign.format;
    }
    previewSoon();
  }

  // A change by the user: the page's address follows it, without a history entry per key.
  function changed(options) {
    showSign(options);
    history.replaceState(null, '', pageFragment(sign));
  }

  // --- Lines ---------------------------------------------------------------------------

  boxes.forEach((box, i) => {
    box.addEventListener('input', (event) => {
      if (event.isComposing) return;
      const fit = boxFitted(boxTexts[i], box.value);
      if (fit) {
        box.value = fit.text;
        if (fit.caret !== null) box.setSelectionRange(fit.caret, fit.caret);
        if (fit.text.length >= LineMaxUnits) say('La ligne ' + (i + 1) + ' est pleine : ' + LineMaxUnits + ' caractères au plus.');
      }
      boxTexts[i] = box.value;
      sign.lines[i] = box.value;
      changed({ controls: false });
    });
    box.addEventListener('compositionend', () => box.dispatchEvent(new Event('input')));
    // As in the window, a double click empties the box and its line.
    box.addEventListener('dblclick', () => {
      box.value = '';
      box.dispatchEvent(new Event('input'));
    });
  });

  // --- Faces: one stop for Tab, the arrows move the frame, Enter or Space picks --------

  function frame(index, focus) {
    framed = index;
    faceButtons.forEach((b, i) => { b.tabIndex = i === index ? 0 : -1; });
    if (focus) faceButtons[index].focus();
  }

  faceButtons.forEach((button, index) => {
    button.addEventListener('click', () => {
      frame(index, false);
      sign.face = Number(button.dataset.visage);
      changed({ controls: false });
    });
  });

  $('#planche').addEventListener('keydown', (event) => {
    const perRow = 8;
    const row = Math.floor(framed / perRow);
    const column = framed % perRow;
    const moves = {
      ArrowLeft: [row, Math.max(column - 1, 0)],
      ArrowRight: [row, Math.min(column + 1, perRow - 1)],
      ArrowUp: [Math.max(row - 1, 0), column],
      ArrowDown: [Math.min(row + 1, 2), column],
      Home: [row, 0],
      End: [row, perRow - 1],
    };
    const to = moves[event.key];
    if (!to || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    frame(to[0] * perRow + to[1], true);
  });

  // --- Colours, format, reset -------------------------------------------------------------

  for (const key of ColourKeys) {
    colourInputs[key].addEventListener('input', () => {
      sign[key] = colourInputs[key].value.toLowerCase();
      changed({ controls: false });
    });
  }

  for (const input of formatInputs) {
    input.addEventListener('change', () => {
      if (input.checked) sign.format = input.value;
      changed({ controls: false });
    });
  }

  // The window's reset: face 20, three lines, the first colours; the lines and the
  // format stay.
  $('#remise').addEventListener('click', () => {
    sign = { ...resetSign(), lines: sign.lines, format: sign.format };
    frame(faceButtons.findIndex((b) => Number(b.dataset.visage) === ResetFace), false);
    changed();
  });

  $('#choix').addEventListener('submit', (event) => event.preventDefault());

  // --- Copies -----------------------------------------------------------------------------

  const CannotCopyImage = 'Ce navigateur ne laisse pas la page copier une image (il le permet sur une adresse '
    + 'https ou sur cet ordinateur). Utilisez « Télécharger », ou faites un clic droit sur la pancarte '
    + 'puis « Copier l\'image ».';

  $('#copier-image').addEventListener('click', async () => {
    if (!window.isSecureContext || !navigator.clipboard || !navigator.clipboard.write || !window.ClipboardItem) {
      say(CannotCopyImage);
      return;
    }
    // Where the server refuses the sign, its reason is the message, not the browser.
    let refusal = null;
    const address = signAddress(sign, 'png');
    const picture = fetch(address).then(async (answer) => {
      refusal = await refusalIn(answer);
      if (refusal !== null) throw new Error(String(answer.status));
      return answer.blob();
    }, (failure) => {
      refusal = ServerSilent;
      throw failure;
    });
    try {
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': picture })]);
      say('Image copiée (PNG) : collez-la où vous voulez.');
    } catch {
      await picture.catch(() => {});
      say(refusal ?? CannotCopyImage);
      refusalShown = refusal !== null;
    }
  });

  $('#copier-lien').addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(link.textContent);
      say('Lien copié : collez-le dans un forum ou une discussion.');
    } catch {
      const range = document.createRange();
      range.selectNodeContents(link);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      say('Le navigateur ne laisse pas la page copier : le lien est sélectionné, copiez-le avec Ctrl+C.');
    }
  });

  // A link to another sign followed from this page, or an address typed over this one.
  addEventListener('hashchange', () => {
    const read = signFromFragment(location.hash);
    if (!read) return;
    sign = read;
    frame(faceButtons.findIndex((b) => Number(b.dataset.visage) === sign.face), false);
    showSign();
  });

  frame(framed, false);
  showSign();
})();
