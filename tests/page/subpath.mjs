// The sign maker page behind a proxy that serves it under a prefix, in Debian's Chromium:
// the preview, the faces and their table load, the links copied and the share address
// followed stay under the prefix, and the browser asks for nothing outside it.
//   node subpath.mjs http://127.0.0.1:PORT/pancartes/ [screenshot.png]
// Run by tests/server/nginx_subpath_test.sh, with the page tests' environment.
import assert from 'node:assert/strict';

import { box, commandBytes, face, launchBrowser, recordErrors, settledPreview } from './harness.mjs';

const [prefixed, picture] = process.argv.slice(2);
if (!prefixed || !prefixed.endsWith('/')) throw new Error('usage: subpath.mjs URL/ [screenshot.png]');
const { origin, pathname: prefix } = new URL(prefixed);

const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  const page = await context.newPage();
  const errors = recordErrors(page);
  const asked = [];
  const answers = new Map();
  page.on('request', (request) => asked.push(request.url()));
  page.on('response', (answer) => answers.set(answer.url(), answer));

  // An empty line between two: its address holds "//", which the proxy must hand on.
  await page.goto(prefixed + '#27/un//trois');
  assert.equal(await settledPreview(page), prefix + 'signe/27/un//trois.gif');
  const shown = await answers.get(origin + prefix + 'signe/27/un//trois.gif').body();
  assert.ok(shown.equals(await commandBytes({ face: 27, lines: ['un', '', 'trois'], format: 'gif' })),
    'the preview is not the sign with an empty second line');

  // The faces: the sheet each button shows its part of, and the table with its signs.
  const sheet = [...answers.values()].find((a) => /\/planche\.[0-9a-f]+\.jpg$/.test(a.url()));
  assert.ok(sheet && sheet.status() === 200, 'the face sheet did not load');
  assert.match(await face(page, '05').evaluate((b) => getComputedStyle(b).backgroundImage), /planche\.[0-9a-f]+\.jpg/);
  const table = await page.evaluate(async () => {
    const address = new URL(document.querySelector('a[href$="visages.json"]').href);
    const faces = await (await fetch(address)).json();
    const previews = await Promise.all(faces.map(async ({ preview }) => {
      const answer = await fetch(new URL(preview, address));
      return answer.ok && answer.headers.get('content-type') === 'image/png' ? answer.url : 'refused: ' + answer.url;
    }));
    return { address: address.href, previews };
  });
  assert.equal(table.address, prefixed + 'visages.json');
  assert.equal(table.previews.length, 24);
  for (const preview of table.previews) assert.ok(preview.startsWith(prefixed + 'signe/'), preview);

  // A sign made by hand; the three links copied.
  await face(page, '05').click();
  await box(page, 1).fill('Bravo !');
  assert.equal(await settledPreview(page), prefix + 'signe/05/Bravo_!.gif');
  const copied = {};
  for (const [button, said] of [['Copier le lien de l’image', 'Lien de l’image copié'],
    ['Copier le lien pour modifier', 'Lien pour modifier copié'], ['Copier le lien', 'Lien copié']]) {
    await page.getByRole('button', { name: button, exact: true }).click();
    await page.getByText(said).waitFor();
    copied[button] = await page.evaluate(() => navigator.clipboard.readText());
  }
  assert.deepEqual(Object.values(copied), [
    prefixed + 'signe/05/Bravo_!.gif', prefixed + '#05/Bravo_!', prefixed + 'pancarte/05/Bravo_!',
  ]);
  if (picture) await page.screenshot({ path: picture });

  // A person who follows the share address comes back to the page with the sign.
  const shared = copied['Copier le lien'];
  const back = page.waitForURL(prefixed + '#05/Bravo_!');
  await page.goto(shared);
  await back;
  assert.equal(await settledPreview(page), prefix + 'signe/05/Bravo_!.gif');
  assert.equal(await box(page, 1).inputValue(), 'Bravo !');

  const outside = asked.filter((url) => !url.startsWith(prefixed) && !/^(data|blob|about):/.test(url));
  assert.deepEqual(outside, [], 'asked outside ' + prefixed);
  assert.deepEqual(errors, []);
  console.log(`under ${prefixed}: ${asked.length} requests, none outside; copied ${Object.values(copied).join(', ')}`);
} finally {
  await browser.close();
}
