// --- The status line: each message stays as long as its cause holds ---------------

// French typography for the page's own sentences: a narrow no-break space before
// ; : ! ? and inside « ».
const french = (text) => text.replace(/ ([;:!?»])/g, '\u202f$1').replace(/« /g, '«\u202f');

const status = $('#etat');
let statusTimer = 0;

function showNewestMessage() {
  const texts = Array.from(state.messages.values());
  const text = texts.length ? texts[texts.length - 1] : '';
  if (status.textContent === text) return;
  // Emptied first, so that the same message again is announced again.
  status.textContent = '';
  cancelAnimationFrame(statusTimer);
  if (text) statusTimer = requestAnimationFrame(() => { status.textContent = text; });
}

// A message for its cause (a full line, a refusal, a silent server, a copy).
function say(cause, text) {
  state.messages.delete(cause);
  state.messages.set(cause, french(text));
  showNewestMessage();
}

// The cause no longer holds: its message goes.
function unsay(...causes) {
  let changed = false;
  for (const cause of causes) changed = state.messages.delete(cause) || changed;
  if (changed) showNewestMessage();
}

// Whether the reader works with a finger rather than a mouse: the advice differs.
const touchScreen = () => matchMedia('(pointer: coarse)').matches;
