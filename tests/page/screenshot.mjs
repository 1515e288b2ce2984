// Takes the README's picture of the page (docs/page.png) from the real server:
//   tests/page/screenshot.sh [build folder]
import { launchBrowser, settledPreview, startServer } from './harness.mjs';

const out = process.argv[2];
if (!out) throw new Error('usage: screenshot.mjs FILE.png');
const server = await startServer();
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 760 } });
  await page.goto(`${server.origin}/#22/Salut_les_amis_!/On_se_voit/%C3%A0_20_h_~q?board=FFFF80&format=png`);
  await settledPreview(page);
  await page.getByRole('button', { name: 'Visage 22', exact: true }).focus();
  await page.keyboard.press('ArrowRight');
  await page.screenshot({ path: out, fullPage: true });
} finally {
  await browser.close();
  await server.stop();
}
