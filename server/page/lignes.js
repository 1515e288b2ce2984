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
// of it fits, that character stays as it was. Returns the text, where the caret goes
// and what was left out; null when the text stays as it is.
function boxFitted(before, after) {
  const clean = withoutControls(after);
  if (clean.length <= LineMaxUnits) return clean === after ? null : { text: clean, caret: null, leftOut: '' };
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
  if (room < 0) {
    const text = fitted(clean, LineMaxUnits);
    return { text, caret: null, leftOut: clean.slice(text.length) };
  }
  const incoming = now.slice(head, now.length - tail).join('');
  let added = fitted(incoming, room);
  const leftOut = incoming.slice(added.length);
  if (!added) added = old.slice(head, old.length - tail).join('');
  return { text: start + added + end, caret: start.length + added.length, leftOut };
}

// What a line shows on the sign, which draws as the window does: "&" underlines the
// character after it and "&&" writes one "&". Returns the text drawn, the characters
// underlined, and whether the line holds an "&" that underlines.
function drawnLine(line) {
  let text = '';
  const underlined = [];
  for (let i = 0; i < line.length; ++i) {
    if (line[i] !== '&') {
      text += line[i];
    } else if (line[i + 1] === '&') {
      text += '&';
      ++i;
    } else if (i + 1 < line.length) {
      const [next] = Array.from(line.slice(i + 1));
      underlined.push(next);
    }
  }
  return { text, underlined, marks: line.replace(/&&/g, '').includes('&') };
}
