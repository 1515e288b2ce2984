// --- The preview: the old picture stays until the new one is ready ----------------

// The preview follows the typing: the first change at once, the next ones at most this
// often, so that a burst of keys asks for one picture, not one each.
const PreviewPauseMs = 40;
// A server that does not answer is asked again on its own, less and less often.
const RetryFirstMs = 1000;
const RetryMostMs = 4000;

const frame = $('.cadre');

// "« RD » (D souligné)": what the sign shows of each line.
function describe(sign) {
  const lines = signLines(sign).map((line) => {
    const drawn = drawnLine(line);
    const marks = drawn.underlined.length ? ' (' + drawn.underlined.join(', ') + ' souligné)' : '';
    return '« ' + drawn.text + ' »' + marks;
  });
  const count = linesOnFace(sign.face);
  const said = lines.every((line) => line === '«  »') ? 'vide' : lines.join(', ');
  return french(faces.get(sign.face).label + ', pancarte de ' + count + '\u00a0lignes : ' + said);
}

function previewSoon() {
  const p = state.preview;
  if (!p.pauseTimer && performance.now() - p.lastAsk >= PreviewPauseMs) {
    preview();
    return;
  }
  clearTimeout(p.pauseTimer);
  p.pauseTimer = setTimeout(() => { p.pauseTimer = 0; preview(); }, PreviewPauseMs);
}

function preview() {
  const p = state.preview;
  clearTimeout(p.retryTimer);
  p.lastAsk = performance.now();
  const address = signAddress(state.sign);
  const ticket = ++p.asked;
  const alt = describe(state.sign);
  if (address === p.shownAddress && !p.stale) {
    p.shownTicket = ticket;
    $('#pancarte').alt = alt;
    return;
  }
  const next = new Image(132, 122);
  next.src = address;
  next.decode().then(() => {
    if (ticket < p.shownTicket) return;
    p.shownTicket = ticket;
    p.shownAddress = address;
    next.id = 'pancarte';
    next.alt = alt;
    $('#pancarte').replaceWith(next);
    shownFresh();
  }, () => {
    if (ticket < p.shownTicket) return;
    // The last picture stays; none asked for before this one replaces it any more.
    p.shownTicket = ticket;
    if (ticket === p.asked) failed(address);
  });
}

const refusalText = (why) => 'La pancarte n’a pas pu être faite' + (why ? ' : ' + why : '.');

// The server's French text for a sign it refuses; null when it answered with the sign.
async function refusalIn(answer) {
  return answer.ok ? null : refusalText((await answer.text()).trim());
}

// Why a picture did not come: { refusal } when the server said no, { silent } when it
// did not answer, null when it answers with the sign after all.
async function whyNot(address) {
  try {
    const refusal = await refusalIn(await fetch(address, { cache: 'no-store' }));
    return refusal === null ? null : { refusal };
  } catch {
    return { silent: true };
  }
}

function failed(address) {
  whyNot(address).then((why) => {
    if (address !== signAddress(state.sign)) return;
    if (why === null) {
      retrySoon(RetryFirstMs);
      return;
    }
    markStale(true);
    if (why.refusal) {
      unsay('silence');
      say('refus', why.refusal);
      return;
    }
    const p = state.preview;
    p.retryDelay = Math.min(p.retryDelay ? p.retryDelay * 2 : RetryFirstMs, RetryMostMs);
    say('silence', 'Aperçu ancien : le serveur ne répond pas. Nouvel essai dans '
      + Math.round(p.retryDelay / 1000) + '\u00a0s.');
    retrySoon(p.retryDelay);
  });
}

function retrySoon(delay) {
  const p = state.preview;
  clearTimeout(p.retryTimer);
  p.retryTimer = setTimeout(preview, delay);
}

// The picture on screen is not the sign the controls show: it is dimmed and says so.
function markStale(stale) {
  state.preview.stale = stale;
  frame.classList.toggle('ancien', stale);
}

function shownFresh() {
  state.preview.retryDelay = 0;
  markStale(false);
  unsay('refus', 'silence');
}
