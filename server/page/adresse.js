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
  return ColourKeys.filter((key) => sign[key] !== StartColours[key])
    .map((key) => key + '=' + sign[key].slice(1).toUpperCase());
}

// "signe/22/Salut/les_amis.png?board=FFFF80": what the server answers with the picture,
// at its own size unless a scale is given ("&scale=2", as the server writes it). Every
// address of the page is relative to the page, which is the server's root: behind a
// proxy that serves it under a prefix, they hold all the same.
function signAddress(sign, format = sign.format, scale = StartScale) {
  const query = colourQuery(sign);
  if (scale !== StartScale) query.push('scale=' + scale);
  return 'signe/' + twoDigits(sign.face) + '/' + signLines(sign).map(escapedLine).join('/') + '.' + format
    + (query.length ? '?' + query.join('&') : '');
}

// "https://…/pancarte/22/Salut/les_amis?board=FFFF80": the address to share, whole. A chat
// unfolds it into the sign, since a server sees all of it; a person who follows it comes
// back to this page with the sign.
function shareAddress(sign) {
  const query = colourQuery(sign);
  return new URL('pancarte/' + twoDigits(sign.face) + '/' + signLines(sign).map(escapedLine).join('/')
    + (query.length ? '?' + query.join('&') : ''), document.baseURI).href;
}

// "#22/Salut/les_amis?board=FFFF80": the page's own address for the same sign.
function pageFragment(sign) {
  const query = colourQuery(sign);
  if (sign.format !== StartFormat) query.push('format=' + sign.format);
  if (sign.scale !== StartScale) query.push('scale=' + sign.scale);
  return '#' + twoDigits(sign.face) + '/' + signLines(sign).map(escapedLine).join('/')
    + (query.length ? '?' + query.join('&') : '');
}

// An address as a person reads it: accents, emoji and other scripts as themselves. The
// address copied or followed stays the encoded one.
function readable(address) {
  try {
    return decodeURI(address);
  } catch {
    return address;
  }
}

// The sign a page address holds; null for none. What cannot be read keeps the start's.
function signFromFragment(fragment) {
  const text = fragment.replace(/^#/, '');
  if (!text) return null;
  const mark = text.indexOf('?');
  const pieces = (mark < 0 ? text : text.slice(0, mark)).split('/');
  const face = /^\d{1,2}$/.test(pieces[0]) ? Number(pieces[0]) : NaN;
  if (!faceExists(face)) return null;
  const sign = startSign();
  sign.face = face;
  pieces.slice(1, 1 + linesOnFace(face)).forEach((piece, i) => {
    sign.lines[i] = fitted(withoutControls(lineFromAddress(piece) ?? ''), LineMaxUnits);
  });
  for (const pair of (mark < 0 ? '' : text.slice(mark + 1)).split('&')) {
    const [key, value = ''] = pair.split('=');
    const colour = /^(?:#|%23)?([0-9a-f]{6})$/i.exec(value);
    if (ColourKeys.includes(key) && colour) sign[key] = '#' + colour[1].toLowerCase();
    if (key === 'format' && Formats.includes(value.toLowerCase())) sign.format = value.toLowerCase();
    if (key === 'scale' && Scales.map(String).includes(value)) sign.scale = Number(value);
  }
  return sign;
}
