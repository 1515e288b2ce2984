// The sign maker page in Debian's Chromium, against the real sign server: what a person
// does with the mouse and the keyboard, what the preview shows, and the bytes it gets.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';

import {
  axeSource, box, commandBytes, face, session, settledPreview, status,
} from './harness.mjs';

const s = session();
before(() => s.start());
after(() => s.stop());
const openPage = (fragment) => s.openPage(fragment);
const openTab = (options) => s.openTab(options);

const linkPath = (page) => page.evaluate(() => {
  const url = new URL(document.querySelector('#lien').href);
  return url.pathname + url.search;
});

describe('opening the page', () => {
  test('shows face 20 with empty lines, within 150 KB and its own Content-Security-Policy', async () => {
    const { page, errors, answer } = await openPage();
    // The weight is that of a first visit: nothing in the cache.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Network.clearBrowserCache');
    await cdp.detach();
    await page.reload();
    const policy = answer.headers()['content-security-policy'] ?? '';
    assert.match(policy, /default-src 'self'/, `Content-Security-Policy: ${policy}`);
    assert.equal(await page.locator('html').getAttribute('lang'), 'fr');

    assert.equal(await settledPreview(page), '/signe/20/.gif');
    assert.equal(await face(page, '20').getAttribute('aria-checked'), 'true');
    for (const n of [1, 2, 3]) {
      assert.equal(await box(page, n).isVisible(), true);
      assert.equal(await box(page, n).inputValue(), '');
    }

    // Every byte that came over the wire for the first load, document included.
    await page.waitForLoadState('networkidle');
    const weight = await page.evaluate(() => [
      ...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource'),
    ].reduce((sum, entry) => sum + entry.transferSize, 0));
    console.log(`first load: ${(weight / 1024).toFixed(1)} KB`);
    assert.ok(weight > 0 && weight <= 150 * 1024, `first load ${weight} bytes`);
    assert.deepEqual(errors, []);
  });
});

describe('faces', () => {
  test('a face picked by its name sets the layout: two lines for 01-16, three for 20-27', async () => {
    const { page, errors } = await openPage();
    await box(page, 1).fill('un');
    await box(page, 3).fill('troisième');
    await face(page, '05').click();
    assert.equal(await face(page, '05').getAttribute('aria-checked'), 'true');
    assert.equal(await face(page, '20').getAttribute('aria-checked'), 'false');
    assert.equal(await box(page, 3).isDisabled(), true);
    assert.equal(await settledPreview(page), '/signe/05/un.gif');

    // As in the window, the third line keeps its text for a three-line face.
    await face(page, '27').click();
    assert.equal(await box(page, 3).inputValue(), 'troisième');
    assert.equal(await settledPreview(page), '/signe/27/un//troisi%C3%A8me.gif');
    assert.deepEqual(errors, []);
  });

  test('from the keyboard: one Tab stop, the arrows move and pick, wrapping at the ends', async () => {
    const { page } = await openPage();
    const focused = () => page.evaluate(() => document.activeElement.getAttribute('data-visage'));
    await box(page, 3).focus();
    await page.keyboard.press('Tab');
    assert.equal(await focused(), '20');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('role')), 'radio');

    // The sheet reads as one list: after 16 comes 20.
    await page.keyboard.press('ArrowRight');
    assert.equal(await focused(), '21');
    assert.equal(await face(page, '21').getAttribute('aria-checked'), 'true');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowUp');
    assert.equal(await focused(), '16');
    assert.equal(await settledPreview(page), '/signe/16/.gif');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await settledPreview(page), '/signe/21/.gif');
    // The ends join up.
    await face(page, '01').click();
    await page.keyboard.press('ArrowLeft');
    assert.equal(await focused(), '27');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focused(), '01');
    await page.keyboard.press('Space');
    assert.equal(await settledPreview(page), '/signe/01/.gif');
    assert.equal(await page.locator('[role="radio"][aria-checked="true"]').count(), 1);

    // The sheet is one stop for Tab: the next one leaves it, the one back comes to the
    // face picked.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'ecriture');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), '01');
  });
});

describe('the preview is the window\'s save', () => {
  // Each sign is made through the controls; its picture must be the sign command's file.
  const signs = [
    { face: 22, lines: ['Salut', 'les amis'], board: '#FFFF80', format: 'png' },
    { face: 5, lines: ['Bravo, toi !', 'été 100 % ~ #1'], writing: '#CC0000', format: 'gif' },
    { face: 27, lines: ['On y va ?', 'a_b / c&d', 'Привет 😀'], background: '#3366CC', format: 'jpg' },
    { face: 13, lines: ['', 'Seconde seule'], writing: '#FFFFFF', board: '#000080', format: 'bmp' },
    // Spaces beside spaces and underscores, which an address spells apart.
    { face: 21, lines: ['a  b', ' _x_ ', '__  _'], format: 'png' },
  ];
  const colourBoxes = { writing: 'Couleur de l’écriture', board: 'Couleur du fond de la pancarte', background: 'Couleur du fond de l’image' };
  const formatNames = { gif: 'GIF', png: 'PNG', jpg: 'JPEG', bmp: 'BMP' };

  for (const sign of signs) {
    test(`face ${sign.face}, ${sign.format}: ${sign.lines.join(' / ')}`, async () => {
      const { page, errors, signs: loaded } = await openPage();
      await face(page, String(sign.face).padStart(2, '0')).click();
      for (let i = 0; i < (sign.face <= 16 ? 2 : 3); ++i) await box(page, i + 1).fill(sign.lines[i] ?? '');
      for (const [key, label] of Object.entries(colourBoxes))
        if (sign[key]) await page.getByLabel(label).fill(sign[key].toLowerCase());
      await page.getByRole('radio', { name: formatNames[sign.format] }).check();

      const address = await settledPreview(page);
      const expected = await commandBytes(sign);
      const shown = await loaded.get(address);
      assert.ok(shown, `the preview's answer for ${address}`);
      assert.ok(shown.equals(expected), `preview ${address}: ${shown.length} bytes, the command's ${expected.length}`);

      const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('link', { name: 'Télécharger' }).click()]);
      assert.equal(download.suggestedFilename(), `Image01.${sign.format}`);
      assert.ok((await readFile(await download.path())).equals(expected), 'the downloaded file');
      assert.deepEqual(errors, []);
    });
  }

  test('WebP and a size change what is taken away, never the preview', async () => {
    const { page, errors, signs: loaded } = await openPage();
    await face(page, '22').click();
    await box(page, 1).fill('Grand');
    await page.getByRole('radio', { name: 'WebP' }).check();
    // From the keyboard, as any radio group: the arrows move along the sizes.
    await page.getByRole('radio', { name: /×1/ }).focus();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    assert.ok(await page.getByRole('radio', { name: '×3 (396 × 366)' }).isChecked());

    const address = await settledPreview(page);
    assert.equal(address, '/signe/22/Grand.webp');
    assert.equal(await linkPath(page), '/signe/22/Grand.webp?scale=3');
    assert.equal(new URL(page.url()).hash, '#22/Grand?format=webp&scale=3');
    const sign = { face: 22, lines: ['Grand'], format: 'webp' };
    assert.ok((await loaded.get(address)).equals(await commandBytes(sign)), 'the preview at its own size');

    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('link', { name: 'Télécharger' }).click()]);
    assert.equal(download.suggestedFilename(), 'Image01.webp');
    assert.ok((await readFile(await download.path())).equals(await commandBytes({ ...sign, scale: 3 })), 'the file at ×3');

    // A shared address brings the size back; the reset takes it away.
    const again = await openPage('#22/Grand?format=webp&scale=3');
    assert.equal(await linkPath(again.page), '/signe/22/Grand.webp?scale=3');
    await again.page.getByRole('button', { name: 'Remise à zéro' }).click();
    assert.ok(await again.page.getByRole('radio', { name: /×1/ }).isChecked());
    assert.equal(await linkPath(again.page), '/signe/20/.gif');
    assert.deepEqual(errors, []);
  });

  test('the link spells each escape as the server reads it', async () => {
    const { page } = await openPage('#20');
    const cases = [
      ['Salut les amis', 'Salut_les_amis'],
      ['a_b', 'a__b'],
      ['Ça va ?', '%C3%87a_va_~q'],
      ['1/2 #3 100% ~', '1~s2_~h3_100~p_~~'],
      ['<b>&"x"', '%3Cb%3E&%22x%22'],
      ['😀', '%F0%9F%98%80'],
      ['a  b', 'a%20_b'],
      [' _ ', '%20___'],
    ];
    for (const [text, piece] of cases) {
      await box(page, 1).fill(text);
      assert.equal(await linkPath(page), `/signe/20/${piece}.gif`, text);
    }
    // The page's own address gives the same text back.
    await box(page, 1).fill('a  b _c_ ');
    await page.reload();
    assert.equal(await box(page, 1).inputValue(), 'a  b _c_ ');
  });
});

describe('a line holds at most 23 UTF-16 units and never half a character', () => {
  const cases = [
    // [what the box holds, where the caret is (null: its end), what comes in, what it then holds]
    ['', null, 'abcdefghijklmnopqrstuvwxyz0123', 'abcdefghijklmnopqrstuvw'],
    ['abcdefghijklmnopqrstuv', null, '😀', 'abcdefghijklmnopqrstuv'],
    ['abcdefghijklmnopqrstu', null, '😀😀', 'abcdefghijklmnopqrstu😀'],
    ['abcdefghijklmnopqrstuv', null, 'e\u0301', 'abcdefghijklmnopqrstuv'],
    ['abcdefghijklmnopq', null, '👨‍👩‍👧x', 'abcdefghijklmnopq'],
    ['abc', null, 'x\u0007y\tz\u0085', 'abcxy\tz'],
    // What comes in joins the character before it: that character stays as it was.
    ['abcdefghijklmnopqrstuve', null, '\u0301', 'abcdefghijklmnopqrstuve'],
    ['abcdefghijklmnopqrstue', 21, 'e\u0301', 'abcdefghijklmnopqrstue'],
    ['abcdefghijklmnopqrs👍', 19, '👍🏽', 'abcdefghijklmnopqrs👍'],
    ['abcdefghijklmnopqr👩', 18, '👩‍💻', 'abcdefghijklmnopqr👩'],
    ['abcdefghijklmnopqrs👍', null, '🏽', 'abcdefghijklmnopqrs👍🏽'],
  ];
  test('what comes in is cut before the first character that does not fit', async () => {
    const { page } = await openPage();
    for (const [held, caret, incoming, result] of cases) {
      await box(page, 1).fill(held);
      await box(page, 1).press('End');
      if (caret !== null) await box(page, 1).evaluate((b, at) => b.setSelectionRange(at, at), caret);
      await page.keyboard.insertText(incoming);
      const what = `${JSON.stringify(held)} + ${JSON.stringify(incoming)} at ${caret ?? 'the end'}`;
      assert.equal(await box(page, 1).inputValue(), result, what);
      assert.ok(result.length <= 23, what);
      await settledPreview(page);
    }
  });

  test('a key typed into a full box adds nothing, also in the middle', async () => {
    const { page } = await openPage();
    await box(page, 2).fill('');
    await box(page, 2).pressSequentially('ABCDEFGHIJKLMNOPQRSTUVWXYZ');
    assert.equal(await box(page, 2).inputValue(), 'ABCDEFGHIJKLMNOPQRSTUVW');
    await box(page, 2).press('Home');
    await page.keyboard.type('zz');
    assert.equal(await box(page, 2).inputValue(), 'ABCDEFGHIJKLMNOPQRSTUVW');
    assert.equal(await status(page).textContent(),
      'La ligne 2 est pleine (23\u00a0caractères au plus)\u202f: «\u202fz\u202f» n’a pas été écrit.');
    assert.equal(await settledPreview(page), '/signe/20//ABCDEFGHIJKLMNOPQRSTUVW.gif');
  });
});

describe('the page\'s address holds the sign', () => {
  test('a shared address opens its sign, and a reload brings back what was made', async () => {
    const { page, errors } = await openPage('#22/Salut/les_amis?board=FFFF80');
    assert.equal(await box(page, 1).inputValue(), 'Salut');
    assert.equal(await box(page, 2).inputValue(), 'les amis');
    assert.equal(await box(page, 3).inputValue(), '');
    assert.equal(await page.getByLabel('Couleur du fond de la pancarte').inputValue(), '#ffff80');
    assert.equal(await face(page, '22').getAttribute('aria-checked'), 'true');
    assert.equal(await settledPreview(page), '/signe/22/Salut/les_amis.gif?board=FFFF80');

    await box(page, 3).fill('à 20 h ?');
    await page.getByLabel('Couleur de l’écriture').fill('#cc0000');
    await page.getByRole('radio', { name: 'PNG' }).check();
    const made = await settledPreview(page);
    assert.equal(made, '/signe/22/Salut/les_amis/%C3%A0_20_h_~q.png?writing=CC0000&board=FFFF80');
    assert.equal(new URL(page.url()).hash, '#22/Salut/les_amis/%C3%A0_20_h_~q?writing=CC0000&board=FFFF80&format=png');

    await page.reload();
    assert.equal(await settledPreview(page), made);
    assert.equal(await box(page, 3).inputValue(), 'à 20 h ?');
    assert.equal(await page.getByRole('radio', { name: 'PNG' }).isChecked(), true);

    // A link to another sign followed from the page.
    await page.evaluate(() => { location.hash = '#5/Bravo_!'; });
    assert.equal(await settledPreview(page), '/signe/05/Bravo_!.gif');
    assert.equal(await box(page, 1).inputValue(), 'Bravo !');
    assert.deepEqual(errors, []);
  });

  test('what an address holds that is no sign is left out', async () => {
    const cases = [
      ['#17/x', '/signe/20/.gif'],
      ['#abc', '/signe/20/.gif'],
      ['#20/%E9/~x/ok?board=red&writing=%23ff0000&format=tiff', '/signe/20///ok.gif?writing=FF0000'],
      ['#9/a/b/c', '/signe/09/a/b.gif'],
      [`#1/${'x'.repeat(30)}`, `/signe/01/${'x'.repeat(23)}.gif`],
    ];
    for (const [fragment, expected] of cases) {
      const { page } = await openPage(fragment);
      assert.equal(await settledPreview(page), expected, fragment);
    }
  });

  test('the reset goes back to the page as it opens, and Ctrl+Z brings a line back', async () => {
    const { page } = await openPage('#3/Oui/Non?board=00FF00&format=bmp');
    await page.getByRole('button', { name: 'Remise à zéro' }).click();
    assert.equal(await settledPreview(page), '/signe/20/.gif');
    assert.equal(new URL(page.url()).hash, '#20/');
    assert.equal(await page.getByRole('radio', { name: 'GIF' }).isChecked(), true);
    assert.equal(await page.getByLabel('Couleur du fond de la pancarte').inputValue(), '#ffffff');
    for (const n of [1, 2, 3]) assert.equal(await box(page, n).inputValue(), '');
    await box(page, 2).focus();
    await page.keyboard.press('Control+Z');
    assert.equal(await box(page, 2).inputValue(), 'Non');
    assert.equal(await settledPreview(page), '/signe/20//Non.gif');
  });
});

describe('copies', () => {
  test('the two links and the picture go to the clipboard where the browser allows it', async () => {
    const { page } = await openPage('#22/Salut?board=FFFF80');
    const context = page.context();
    try {
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: s.server.origin });
      await page.getByRole('button', { name: 'Copier le lien de l’image' }).click();
      await page.getByText('Lien de l’image copié').waitFor();
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${s.server.origin}/signe/22/Salut.gif?board=FFFF80`);
      await page.getByRole('button', { name: 'Copier le lien pour modifier' }).click();
      await page.getByText('Lien pour modifier copié').waitFor();
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${s.server.origin}/#22/Salut?board=FFFF80`);
      await page.getByRole('button', { name: 'Copier le lien', exact: true }).click();
      await page.getByText('Lien copié').waitFor();
      const shared = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(shared, `${s.server.origin}/pancarte/22/Salut?board=FFFF80`);
      // The share address unfolds into the same sign, and brings a person back to it.
      const unfolded = await (await fetch(shared)).text();
      assert.ok(unfolded.includes(`<meta property="og:image" content="${s.server.origin}/signe/22/Salut.png?board=FFFF80">`), unfolded);
      assert.ok(unfolded.includes('<a id="ouvrir" href="../../#22/Salut?board=FFFF80">'), unfolded);

      await page.getByRole('button', { name: 'Copier l’image' }).click();
      await page.getByText('Image copiée').waitFor();
      const copied = Buffer.from(await page.evaluate(async () => {
        const [item] = await navigator.clipboard.read();
        return Array.from(new Uint8Array(await (await item.getType('image/png')).arrayBuffer()));
      }));
      // The clipboard holds PNG whatever the format chosen: a paste shows the same sign.
      const png = await commandBytes({ face: 22, lines: ['Salut'], board: '#FFFF80', format: 'png' });
      const decoded = await page.evaluate(async (bytes) => {
        const pixels = async (data) => {
          const bitmap = await createImageBitmap(new Blob([new Uint8Array(data)], { type: 'image/png' }));
          const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
          const g = canvas.getContext('2d');
          g.drawImage(bitmap, 0, 0);
          return Array.from(g.getImageData(0, 0, bitmap.width, bitmap.height).data);
        };
        const [a, b] = await Promise.all([pixels(bytes[0]), pixels(bytes[1])]);
        return { size: a.length, same: a.length === b.length && a.every((v, i) => v === b[i]) };
      }, [Array.from(copied), Array.from(png)]);
      assert.equal(decoded.size, 132 * 122 * 4);
      assert.ok(decoded.same, 'the copied picture is the sign');
    } finally {
      await context.clearPermissions();
    }
  });

  test('without the clipboard, a clear message says what to do instead', async () => {
    const { page } = await openPage();
    await page.evaluate(() => {
      const refuse = () => Promise.reject(new DOMException('refusé', 'NotAllowedError'));
      Object.defineProperty(navigator, 'clipboard', { value: { write: refuse, writeText: refuse } });
    });
    await page.getByRole('button', { name: 'Copier l’image' }).click();
    await page.getByText('Ce navigateur ne laisse pas la page copier une image').waitFor();
    await page.getByRole('button', { name: 'Copier le lien de l’image' }).click();
    await page.getByText('le lien est sélectionné').waitFor();
    assert.equal(await page.evaluate(() => getSelection().toString()), await page.locator('#lien').textContent());
  });
});

describe('a sign the server refuses', () => {
  test('its reason shows until a sign is made again, and no older picture comes back', async () => {
    const { page } = await openPage();
    const context = page.context();
    const first = await settledPreview(page);
    const refusal = 'La pancarte n’a pas pu être faite\u202f: la ligne 1 ne convient pas';
    // One sign's picture takes its time; the next sign is refused before it comes.
    await page.route('**/signe/20/LENT.*', async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 1500));
      await route.continue();
    });
    await page.route('**/signe/20/REFUS.*',
      (route) => route.fulfill({ status: 400, contentType: 'text/plain; charset=utf-8', body: 'la ligne 1 ne convient pas\n' }));
    try {
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: s.server.origin });
      await box(page, 1).fill('LENT');
      await box(page, 1).fill('REFUS');
      await page.getByText(refusal).waitFor();
      await page.waitForTimeout(2000);
      const shown = await page.evaluate(() => new URL(document.querySelector('#pancarte').src).pathname);
      assert.equal(shown, first, 'the last picture shown stays');

      // The copy says the server's reason, not the browser's.
      await page.getByRole('button', { name: 'Copier le lien de l’image' }).click();
      await page.getByText('Lien de l’image copié').waitFor();
      await page.getByRole('button', { name: 'Copier l’image' }).click();
      await page.getByText(refusal).waitFor();

      await box(page, 1).fill('bon');
      assert.equal(await settledPreview(page), '/signe/20/bon.gif');
      await page.waitForFunction(() => document.querySelector('#etat').textContent === '');
    } finally {
      await context.clearPermissions();
      await page.unrouteAll();
    }
  });
});

describe('any screen', () => {
  test('at a phone\'s 320 px nothing scrolls sideways and every control is in reach', async () => {
    const { context, page, errors } = await openTab({ viewport: { width: 320, height: 640 }, isMobile: true, hasTouch: true });
    try {
      await page.goto(s.server.origin + '/#22/Salut/les_amis');
      await settledPreview(page);
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 320);
      for (const control of [box(page, 1), face(page, '08'), page.getByRole('link', { name: 'Télécharger' }),
        page.getByRole('button', { name: 'Copier le lien de l’image' }), page.getByRole('radio', { name: 'BMP' })]) {
        const b = await control.boundingBox();
        assert.ok(b.x >= 0 && b.x + b.width <= 320, `${control}: ${JSON.stringify(b)}`);
        assert.ok(b.width >= 24 && b.height >= 24, `${control} is large enough to touch: ${JSON.stringify(b)}`);
      }
      await face(page, '08').tap();
      assert.equal(await settledPreview(page), '/signe/08/Salut/les_amis.gif');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('axe-core finds no violation with every rule, light and dark, desktop and phone', async () => {
    for (const [width, height, isMobile] of [[1280, 800, false], [360, 740, true], [320, 640, true]]) {
      for (const colorScheme of ['light', 'dark']) {
        // axe is injected as a script, which the page's own policy rightly forbids.
        const { context, page } = await openTab({ bypassCSP: true, viewport: { width, height }, isMobile, hasTouch: isMobile, colorScheme });
        try {
          await page.goto(s.server.origin + '/#22/Salut/R&D');
          await settledPreview(page);
          await page.addScriptTag({ path: axeSource });
          const violations = await page.evaluate(async () => {
            const rules = window.axe.getRules().map((rule) => rule.ruleId);
            const found = await window.axe.run(document, { runOnly: { type: 'rule', values: rules } });
            return found.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
          });
          assert.deepEqual(violations, [], `${colorScheme}, ${width} px`);
        } finally {
          await context.close();
        }
      }
    }
  });

  test('dark mode and reduced motion change the page\'s chrome, never the sign', async () => {
    const { page } = await openPage('#22/Salut');
    try {
      const light = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
      await page.emulateMedia({ colorScheme: 'dark', reducedMotion: 'reduce' });
      const shown = await settledPreview(page);
      assert.equal(shown, '/signe/22/Salut.gif');
      const look = await page.evaluate(() => ({
        body: getComputedStyle(document.body).backgroundColor,
        transition: getComputedStyle(document.querySelector('.visage')).transitionDuration,
      }));
      assert.notEqual(look.body, light);
      assert.equal(look.transition, '0s');
    } finally {
      await page.emulateMedia({ colorScheme: null, reducedMotion: null });
    }
  });
});

describe('typing reaches the screen', () => {
  test('each typed key shows its sign, the old picture kept until the new one is ready', async () => {
    const { page } = await openPage('#22');
    await settledPreview(page);
    // The page's own clock: from the key to the frame painted after the new picture
    // went in. Every picture put in must already be whole.
    await page.evaluate(() => {
      window.keyTimes = [];
      window.shown = [];
      document.addEventListener('keydown', () => window.keyTimes.push(performance.now()), true);
      new MutationObserver((records) => {
        for (const record of records) for (const node of record.addedNodes) {
          if (node.id !== 'pancarte') continue;
          const whole = node.complete && node.naturalWidth === 132;
          requestAnimationFrame(() => requestAnimationFrame(() => window.shown.push({ at: performance.now(), whole })));
        }
      }).observe(document.querySelector('.cadre'), { childList: true });
    });
    await box(page, 1).click();
    const word = 'Salutation';
    for (let i = 0; i < word.length; ++i) {
      await page.keyboard.type(word[i]);
      await page.waitForFunction((n) => window.shown.length >= n, i + 1);
      // A person's pace, so that each key is its own change.
      await page.waitForTimeout(150);
    }
    const { keyTimes, shown } = await page.evaluate(() => ({ keyTimes: window.keyTimes, shown: window.shown }));
    assert.equal(shown.length, word.length);
    assert.ok(shown.every((s) => s.whole), 'no picture went in before it was whole');
    const delays = shown.map((s, i) => s.at - keyTimes[i]).sort((a, b) => a - b);
    console.log(`typed key to preview on screen: median ${delays[delays.length >> 1].toFixed(0)} ms, `
      + `slowest ${delays[delays.length - 1].toFixed(0)} ms (${word.length} keys)`);
    assert.equal(await settledPreview(page), '/signe/22/Salutation.gif');
  });
});
