// Takes the README's pictures of the page from the real server, on a phone and on a
// desktop, light and dark:
//   tests/page/screenshot.sh [build folder]
import path from 'node:path';

import { launchBrowser, settledPreview, startServer } from './harness.mjs';

const out = process.argv[2];
if (!out) throw new Error('usage: screenshot.mjs FOLDER');
const shots = [
  { name: 'page-phone', width: 360, height: 740, isMobile: true, hasTouch: true },
  { name: 'page-desktop', width: 1280, height: 800 },
];
const server = await startServer();
const browser = await launchBrowser();
try {
  for (const shot of shots) {
    for (const colorScheme of ['light', 'dark']) {
      const context = await browser.newContext({
        viewport: { width: shot.width, height: shot.height }, isMobile: shot.isMobile ?? false,
        hasTouch: shot.hasTouch ?? false, colorScheme, deviceScaleFactor: 1,
      });
      const page = await context.newPage();
      await page.goto(`${server.origin}/#22/Salut_les_amis_!/On_se_voit/%C3%A0_20_h_~q?board=FFFF80&format=png`);
      await settledPreview(page);
      await page.getByRole('textbox', { name: 'Ligne 2' }).focus();
      await page.screenshot({ path: path.join(out, `${shot.name}-${colorScheme === 'light' ? 'light' : 'dark'}.png`) });
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.stop();
}
