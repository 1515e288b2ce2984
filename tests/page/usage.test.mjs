// The page as a person in a browser uses it, most often on a phone: it opens ready to
// write, keeps the sign in view, names its faces, says what the sign will show, shares
// like a phone's apps, says only what is true now, writes French as it is printed, and
// costs one round trip on a second visit.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { box, face, session, settledPreview, status } from './harness.mjs';

const s = session();
before(() => s.start());
after(() => s.stop());

const Phone = { viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true };
// The on-screen keyboard takes 300 px of the phone's height.
const PhoneWithKeyboard = { ...Phone, viewport: { width: 360, height: 440 } };

async function onTab(options, use) {
  const tab = await s.openTab(options);
  try {
    await use(tab);
  } finally {
    await tab.context.close();
  }
}

const rect = (locator) => locator.evaluate((e) => {
  const r = e.getBoundingClientRect();
  return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, width: r.width, height: r.height };
});

describe('ready to write', () => {
  test('the boxes open empty with their prompts, and a click then a word gives that word', async () => {
    const { page } = await s.openPage();
    assert.equal(await settledPreview(page), '/signe/20/.gif');
    for (const n of [1, 2, 3]) {
      assert.equal(await box(page, n).inputValue(), '');
      assert.equal(await box(page, n).getAttribute('placeholder'), `Écrivez ici la ligne ${n}`);
    }
    await box(page, 1).click();
    await page.keyboard.type('Salut');
    assert.equal(await box(page, 1).inputValue(), 'Salut');
    assert.equal(await settledPreview(page), '/signe/20/Salut.gif');
  });

  test('a double click selects a word, as everywhere, and empties nothing', async () => {
    const { page } = await s.openPage();
    await box(page, 1).fill('Bon anniversaire Paul');
    // Where "anniversaire" lies in the box, measured in its own font.
    const x = await box(page, 1).evaluate((input) => {
      const style = getComputedStyle(input);
      const g = document.createElement('canvas').getContext('2d');
      g.font = style.font;
      return parseFloat(style.paddingLeft) + parseFloat(style.borderLeftWidth) + g.measureText('Bon anniv').width;
    });
    const b = await box(page, 1).boundingBox();
    await box(page, 1).dblclick({ position: { x, y: b.height / 2 } });
    assert.equal(await box(page, 1).inputValue(), 'Bon anniversaire Paul');
    const selected = await box(page, 1).evaluate((input) => input.value.slice(input.selectionStart, input.selectionEnd));
    assert.equal(selected.trim(), 'anniversaire');
    assert.equal(await settledPreview(page), '/signe/20/Bon_anniversaire_Paul.gif');
  });
});

describe('the preview in view on a phone', () => {
  test('the first screen at 360 × 740 shows the preview and Ligne 1', async () => {
    await onTab(Phone, async ({ page }) => {
      await page.goto(s.server.origin + '/');
      await settledPreview(page);
      for (const what of [page.locator('#pancarte'), box(page, 1)]) {
        const r = await rect(what);
        assert.ok(r.top >= 0 && r.bottom <= 740, `${what}: ${JSON.stringify(r)}`);
      }
    });
  });

  test('with a 300 px keyboard: a face, two lines and a share, the preview always on screen', async () => {
    await onTab(PhoneWithKeyboard, async ({ page, errors }) => {
      // A phone's share sheet, recording what the page hands it.
      await page.addInitScript(() => {
        window.shared = [];
        navigator.canShare = (data) => !data.files || data.files.every((f) => f instanceof File);
        navigator.share = async (data) => {
          window.shared.push({ url: data.url, files: (data.files ?? []).map((f) => ({ name: f.name, type: f.type, size: f.size })) });
        };
      });
      await page.goto(s.server.origin + '/');
      await settledPreview(page);
      const started = Date.now();
      let actions = 0;
      const step = async (what, act) => {
        await act();
        actions += 1;
        const preview = await rect(page.locator('#pancarte'));
        assert.ok(preview.top >= 0 && preview.bottom <= 440, `${what}: the preview at ${JSON.stringify(preview)}`);
        // What has the focus is not under the pinned preview either.
        const bar = await rect(page.locator('.apercu'));
        const focused = await page.evaluate(() => {
          const r = document.activeElement.getBoundingClientRect();
          return { top: r.top, bottom: r.bottom };
        });
        assert.ok(focused.top >= bar.bottom - 1 || focused.bottom <= bar.bottom, `${what}: the focus at ${JSON.stringify(focused)}`);
        assert.ok(focused.bottom <= 440, `${what}: the focus below the screen at ${JSON.stringify(focused)}`);
      };
      await step('the face', () => face(page, '05').tap());
      await step('line 1', () => box(page, 1).tap());
      await step('typing line 1', () => page.keyboard.type('Joyeux anniversaire'));
      await step('line 2', () => box(page, 2).tap());
      await step('typing line 2', () => page.keyboard.type('Paul !'));
      assert.equal(await settledPreview(page), '/signe/05/Joyeux_anniversaire/Paul_!.gif');
      await step('share', () => page.getByRole('button', { name: 'Partager' }).tap());
      await page.waitForFunction(() => window.shared.length === 1);
      console.log(`walk-through at 360 × 440: ${actions} actions (1 face, 2 lines typed, 1 share, 2 taps into the boxes), `
        + `${((Date.now() - started) / 1000).toFixed(1)} s in the test's hands`);
      const [shared] = await page.evaluate(() => window.shared);
      assert.equal(shared.url, `${s.server.origin}/signe/05/Joyeux_anniversaire/Paul_!.gif`);
      assert.equal(shared.files.length, 1);
      assert.equal(shared.files[0].name, 'Image01.gif');
      assert.equal(shared.files[0].type, 'image/gif');
      assert.ok(shared.files[0].size > 0);
      assert.deepEqual(errors, []);
    });
  });

  test('picking a two-line face moves nothing; faces are 44 × 44 at least at 360 and 320 px', async () => {
    for (const width of [360, 320]) {
      await onTab({ ...Phone, viewport: { width, height: 740 } }, async ({ page }) => {
        await page.goto(s.server.origin + '/#22/a/b/c');
        await settledPreview(page);
        const places = () => page.locator('.visage, input, #remise').evaluateAll((all) => all.map((e) => e.getBoundingClientRect().top + scrollY));
        const before3 = await places();
        await face(page, '05').tap();
        assert.equal(await settledPreview(page), '/signe/05/a/b.gif');
        assert.deepEqual(await places(), before3, `${width} px`);
        for (const b of await page.locator('.visage').evaluateAll((all) => all.map((e) => e.getBoundingClientRect()))) {
          assert.ok(b.width >= 44 && b.height >= 44, `${width} px: a face of ${b.width} × ${b.height}`);
        }
      });
    }
  });
});

describe('faces people can tell apart', () => {
  test('each face has a name of its own, in its accessible name, its tooltip and the preview', async () => {
    const { page } = await s.openPage();
    assert.equal(await page.getByRole('radiogroup', { name: 'Le visage' }).count(), 1);
    const radios = await page.getByRole('radio', { name: /^Visage \d\d, / }).evaluateAll((all) => all.map((e) => ({
      name: e.textContent, title: e.title, number: e.dataset.visage,
    })));
    assert.equal(radios.length, 24);
    assert.equal(new Set(radios.map((r) => r.name)).size, 24);
    for (const r of radios) {
      assert.match(r.name, new RegExp(`^Visage ${r.number}, \\S`));
      assert.equal(r.title, r.name);
    }
    await face(page, '05').click();
    await settledPreview(page);
    assert.match(await page.locator('#pancarte').getAttribute('alt'), /^Visage 05, le pingouin, pancarte de 2/);
  });
});

describe('what the sign will show', () => {
  test('a lone & is explained and the alt text says what is drawn; && writes &', async () => {
    const { page } = await s.openPage();
    const note = page.locator('#note1');
    await box(page, 1).fill('R&D');
    await note.waitFor();
    assert.match(await note.textContent(), /& souligne la lettre qui suit.*&& écrit &/);
    assert.equal(await settledPreview(page), '/signe/20/R&D.gif');
    assert.match(await page.locator('#pancarte').getAttribute('alt'), /«\u202fRD\u202f» \(D souligné\)/);
    await box(page, 1).fill('R&&D');
    assert.equal(await note.isHidden(), true);
    await settledPreview(page);
    assert.match(await page.locator('#pancarte').getAttribute('alt'), /«\u202fR&D\u202f»$/);
  });

  test('each line counts its units, and a cut says what was left out', async () => {
    const { page } = await s.openPage();
    await box(page, 1).fill('Salut 😀');
    assert.equal(await page.locator('#compte1').textContent(), '8 / 23');
    await box(page, 2).focus();
    await page.keyboard.insertText('Joyeux anniversaire mon cher Paul');
    assert.equal(await box(page, 2).inputValue(), 'Joyeux anniversaire mon');
    assert.equal(await page.locator('#compte2').textContent(), '23 / 23');
    assert.match(await status(page).textContent(), /«\u202fcher Paul\u202f» n’a pas été écrit/);
  });
});

describe('sharing', () => {
  test('« Partager » is hidden where the browser cannot share', async () => {
    const { page } = await s.openPage();
    await settledPreview(page);
    assert.equal(await page.evaluate(() => typeof navigator.share), 'undefined');
    assert.equal(await page.getByRole('button', { name: 'Partager' }).count(), 0);
  });

  test('the links read decoded, and copy as encoded addresses', async () => {
    await onTab(Phone, async ({ page, context }) => {
      await page.goto(s.server.origin + '/');
      await box(page, 1).fill('Ça va ? Привет 😀 ë');
      await box(page, 2).fill('Ёлка ёжик ежевика');
      await settledPreview(page);
      for (const id of ['#lien', '#lien-page']) {
        const shown = await page.locator(id).textContent();
        assert.ok(shown.includes('Привет_😀_ë') && !/%[0-9A-F]{2}/.test(shown.replace('%3F', '')), `${id}: ${shown}`);
        const lines = await page.locator(id).evaluate((a) => a.getClientRects().length);
        assert.ok(lines <= 3, `${id} runs over ${lines} lines at 360 px`);
      }
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: s.server.origin });
      await page.getByRole('button', { name: 'Copier le lien de l’image' }).click();
      await page.getByText('Lien de l’image copié').waitFor();
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, `${s.server.origin}/signe/20/%C3%87a_va_~q_%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82_%F0%9F%98%80_%C3%AB/`
        + '%D0%81%D0%BB%D0%BA%D0%B0_%D1%91%D0%B6%D0%B8%D0%BA_%D0%B5%D0%B6%D0%B5%D0%B2%D0%B8%D0%BA%D0%B0.gif');
    });
  });
});

describe('messages that are true now', () => {
  test('« La ligne 1 est pleine » goes when the line is shortened or another face is picked', async () => {
    const { page } = await s.openPage();
    for (const leave of [() => page.keyboard.press('Backspace'), () => face(page, '21').click()]) {
      await box(page, 1).fill('abcdefghijklmnopqrstuvw');
      await box(page, 1).press('End');
      await page.keyboard.type('x');
      await page.waitForFunction(() => document.querySelector('#etat').textContent.includes('La ligne 1 est pleine'));
      await leave();
      await page.waitForFunction(() => document.querySelector('#etat').textContent === '');
    }
  });

  test('a silent server dims the preview with the reason, and the page recovers on its own', async () => {
    const { page } = await s.openPage();
    await settledPreview(page);
    await page.route('**/signe/**', (route) => route.abort('connectionrefused'));
    try {
      await box(page, 1).fill('Hors ligne');
      await page.locator('.cadre.ancien').waitFor({ state: 'attached' });
      await page.getByText(/Aperçu ancien\u202f: le serveur ne répond pas/).waitFor();
      await page.waitForFunction(() => getComputedStyle(document.querySelector('#pancarte')).opacity === '0.4');
    } finally {
      await page.unrouteAll();
    }
    // No key pressed: the page asks again by itself.
    assert.equal(await settledPreview(page), '/signe/20/Hors_ligne.gif');
    await page.waitForFunction(() => !document.querySelector('.cadre.ancien')
      && document.querySelector('#etat').textContent === '', null, { timeout: 10000 });
  });

  test('on a touch screen the fallbacks speak of touch, not of keys and right clicks', async () => {
    await onTab(Phone, async ({ page }) => {
      await page.goto(s.server.origin + '/');
      await page.evaluate(() => {
        const refuse = () => Promise.reject(new DOMException('refusé', 'NotAllowedError'));
        Object.defineProperty(navigator, 'clipboard', { value: { write: refuse, writeText: refuse } });
      });
      for (const [button, advice] of [['Copier l’image', 'appuyez longuement'], ['Copier le lien de l’image', 'appui long']]) {
        await page.getByRole('button', { name: button }).tap();
        await page.waitForFunction((a) => document.querySelector('#etat').textContent.includes(a), advice);
        const said = await status(page).textContent();
        assert.ok(!/Ctrl|clic droit/.test(said), said);
      }
    });
  });
});

describe('French typography', () => {
  // The page's own words, in its text and in what it says to screen readers: addresses
  // and code are left as they are.
  const ownWords = () => {
    const out = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode());)
      if (!node.parentElement.closest('code, a[href^="/signe"], a[href^="#"], a[href^="http"], #lien-page')) out.push(node.data);
    for (const e of document.querySelectorAll('[alt], [title], [placeholder], [aria-label]'))
      for (const a of ['alt', 'title', 'placeholder', 'aria-label']) if (e.getAttribute(a)) out.push(e.getAttribute(a));
    out.push(document.title);
    return out.join('\n');
  };
  const faults = (text) => [
    ...[...text.matchAll(/.{0,12}[^\u202f\u00a0\s][;:!?](?=\s|$).{0,12}/gmu)].map((m) => `no space before: ${m[0]}`),
    ...[...text.matchAll(/.{0,12}[ \t][;:!?»].{0,12}/gmu)].map((m) => `an ordinary space: ${m[0]}`),
    ...[...text.matchAll(/.{0,12}«[ \t].{0,12}/gmu)].map((m) => `an ordinary space: ${m[0]}`),
    ...[...text.matchAll(/.{0,12}'.{0,12}/gmu)].map((m) => `a straight apostrophe: ${m[0]}`),
    ...[...text.matchAll(/Ecri|Zéro|Gif|Png|Jpg|Bmp|ICI/gu)].map((m) => `case: ${m[0]}`),
  ];

  test('no-break spaces, « » and ’ in the page and in its messages', async () => {
    const { page } = await s.openPage();
    await settledPreview(page);
    assert.deepEqual(faults(await page.evaluate(ownWords)), []);
    assert.equal(await page.getByRole('radio', { name: 'JPEG' }).count(), 1);
    const said = [];
    await box(page, 1).fill('abcdefghijklmnopqrstuvw');
    await box(page, 1).press('End');
    await page.keyboard.type('x');
    await page.waitForFunction(() => document.querySelector('#etat').textContent !== '');
    said.push(await status(page).textContent());
    await page.evaluate(() => {
      const refuse = () => Promise.reject(new DOMException('refusé', 'NotAllowedError'));
      Object.defineProperty(navigator, 'clipboard', { value: { write: refuse, writeText: refuse } });
    });
    for (const button of ['Copier l’image', 'Copier le lien de l’image']) {
      await page.getByRole('button', { name: button }).click();
      await page.waitForFunction((before) => document.querySelector('#etat').textContent !== before, said.at(-1));
      said.push(await status(page).textContent());
    }
    await face(page, '05').click();
    said.push(await page.locator('#compte3').textContent());
    assert.deepEqual(faults(said.join('\n')), []);
  });
});

describe('order and weight', () => {
  test('Tab goes lines, faces, colours, format, then what to do with the sign', async () => {
    const { page } = await s.openPage();
    await settledPreview(page);
    const stops = [];
    await page.locator('body').focus();
    for (let i = 0; i < 15; ++i) {
      await page.keyboard.press('Tab');
      stops.push(await page.evaluate(() => {
        const e = document.activeElement;
        return e.id || (e.dataset.visage ? 'visage' : e.getAttribute('name') || e.tagName);
      }));
    }
    assert.deepEqual(stops, ['ligne1', 'ligne2', 'ligne3', 'visage', 'ecriture', 'fond-pancarte', 'fond-image', 'format',
      'scale', 'remise', 'telecharger', 'copier-image', 'lien', 'copier-lien', 'lien-page']);
  });

  test('the page\'s files come compressed and named by content; a second visit asks once', async () => {
    const get = (path) => fetch(s.server.origin + path, { headers: { 'Accept-Encoding': 'gzip' } });
    const html = await get('/');
    assert.equal(html.headers.get('content-encoding'), 'gzip');
    assert.equal(html.headers.get('vary'), 'Accept-Encoding');
    assert.equal(html.headers.get('cache-control'), 'no-cache');
    const text = await html.text();
    const files = [...text.matchAll(/(?:href|src)="\/?((?:pancarte|icone)\.[0-9a-f]{12}\.\w+)"/g)].map((m) => m[1]);
    assert.equal(files.length, 3, text.slice(0, 600));
    for (const file of files) {
      const answer = await get('/' + file);
      assert.equal(answer.status, 200, file);
      assert.equal(answer.headers.get('cache-control'), 'public, max-age=31536000, immutable', file);
      if (!file.endsWith('.png')) assert.equal(answer.headers.get('content-encoding'), 'gzip', file);
    }

    const { page } = await s.openPage();
    await settledPreview(page);
    await page.waitForLoadState('networkidle');
    await page.goto('about:blank');
    await page.goto(s.server.origin + '/');
    await settledPreview(page);
    await page.waitForLoadState('networkidle');
    const asked = await page.evaluate(() => [
      ...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource'),
    ].map((e) => ({ name: new URL(e.name).pathname, bytes: e.transferSize })));
    const overTheWire = asked.filter((e) => e.bytes > 0);
    console.log(`warm visit: ${overTheWire.length} round trip(s), ${overTheWire.reduce((n, e) => n + e.bytes, 0)} bytes `
      + `(${asked.length} files in all)`);
    assert.deepEqual(overTheWire.map((e) => e.name), ['/']);
    assert.ok(asked.length >= 5, JSON.stringify(asked));
  });
});
