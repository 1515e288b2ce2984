// --- Copies and sharing --------------------------------------------------------------

const imageLink = $('#lien');
const pageLink = $('#lien-page');
const shareLink = $('#lien-partage');
const shareButton = $('#partager');

function cannotCopyImage() {
  return 'Ce navigateur ne laisse pas la page copier une image (il le permet sur une adresse https ou sur cet '
    + 'ordinateur). Utilisez « Télécharger », ou '
    + (touchScreen() ? 'appuyez longuement sur la pancarte' : 'faites un clic droit sur la pancarte')
    + ' puis « Copier l’image ».';
}

function linkSelected() {
  return 'Le navigateur ne laisse pas la page copier : le lien est sélectionné, '
    + (touchScreen() ? 'copiez-le d’un appui long puis « Copier ».' : 'copiez-le avec Ctrl+C.');
}

// The sign's picture as a file, or the server's reason for refusing it.
async function signFile(format) {
  let answer;
  try {
    answer = await fetch(signAddress(state.sign, format, state.sign.scale));
  } catch {
    return { refusal: 'La pancarte n’a pas pu être faite : le serveur ne répond pas.' };
  }
  const refusal = await refusalIn(answer);
  if (refusal !== null) return { refusal };
  const blob = await answer.blob();
  return { file: new File([blob], 'Image01.' + format, { type: blob.type }) };
}

$('#copier-image').addEventListener('click', async () => {
  if (!window.isSecureContext || !navigator.clipboard || !navigator.clipboard.write || !window.ClipboardItem) {
    say('copie', cannotCopyImage());
    return;
  }
  // Where the server refuses the sign, its reason is the message, not the browser's.
  let refusal = null;
  const picture = signFile('png').then((made) => {
    refusal = made.refusal ?? null;
    if (!made.file) throw new Error('refusée');
    return made.file;
  });
  try {
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': picture })]);
    say('copie', 'Image copiée (PNG) : collez-la où vous voulez.');
  } catch {
    await picture.catch(() => {});
    say('copie', refusal ?? cannotCopyImage());
  }
});

async function copyLink(link, done) {
  try {
    await navigator.clipboard.writeText(link.href);
    say('copie', done);
  } catch {
    const range = document.createRange();
    range.selectNodeContents(link);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    say('copie', linkSelected());
  }
}

$('#copier-lien').addEventListener('click',
  () => copyLink(imageLink, 'Lien de l’image copié : collez-le dans un forum ou une discussion.'));
$('#copier-lien-page').addEventListener('click',
  () => copyLink(pageLink, 'Lien pour modifier copié : il rouvre cette page avec cette pancarte.'));
$('#copier-lien-partage').addEventListener('click',
  () => copyLink(shareLink, 'Lien copié : dans une discussion, il s’ouvre sur la pancarte.'));

// A phone's own sharing: the picture itself and its link, where the browser takes both.
// Bitmaps are no chat's format: those share as PNG.
const shareFormat = () => (state.sign.format === 'bmp' ? 'png' : state.sign.format);
shareButton.hidden = !(navigator.share && navigator.canShare && navigator.canShare({ url: location.href }));

shareButton.addEventListener('click', async () => {
  const made = await signFile(shareFormat());
  if (made.refusal) {
    say('copie', made.refusal);
    return;
  }
  const data = { title: 'Ma pancarte', url: imageLink.href, files: [made.file] };
  if (!navigator.canShare(data)) delete data.files;
  try {
    await navigator.share(data);
  } catch (failure) {
    if (failure.name !== 'AbortError') say('copie', 'Le partage n’a pas pu se faire : utilisez « Copier le lien de l’image ».');
  }
});
