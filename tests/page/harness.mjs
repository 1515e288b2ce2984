// What the page's browser tests share: the real sign server on a free loopback port,
// Debian's Chromium driven by playwright-core, the sign command for the bytes to expect.
//
// Environment (set by ctest):
//   VESK_SERVER        the server program
//   VESK_SIGN          the sign command, vesk-mivalys2-sign
//   VESK_FACES         the faces folder both read
//   VESK_PAGE_MODULES  the folder where `npm ci` put playwright-core and axe-core
//   VESK_CHROMIUM      the browser (default /usr/bin/chromium)
import { spawn, execFile } from 'node:child_process';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import path from 'node:path';
import { promisify } from 'node:util';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the page tests through ctest`);
  return value;
}

const modules = createRequire(path.join(required('VESK_PAGE_MODULES'), 'package.json'));
export const { chromium } = modules('playwright-core');
export const axeSource = modules.resolve('axe-core/axe.min.js');

// As root on a machine without a network: no sandbox, and none of the browser's own
// background connections, which would all be refused.
const ChromiumFlags = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.VESK_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    chromiumSandbox: false,
    args: ChromiumFlags,
  });
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The server on a port of its own, answering /healthz before the tests begin.
export async function startServer() {
  const port = await freePort();
  const origin = `http://127.0.0.1:${port}`;
  const child = spawn(required('VESK_SERVER'), ['--listen', `127.0.0.1:${port}`, '--faces', required('VESK_FACES'), '--quiet'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  let exited = null;
  child.once('exit', (code, signal) => { exited = signal ?? code; });
  for (let attempt = 0; attempt < 100; ++attempt) {
    if (exited !== null) throw new Error(`the server stopped (${exited}): ${errors}`);
    try {
      const answer = await fetch(origin + '/healthz');
      if (answer.ok) break;
    } catch {
      // not listening yet
    }
    await sleep(50);
    if (attempt === 99) throw new Error(`the server did not answer within 5 s: ${errors}`);
  }
  return {
    origin,
    async stop() {
      if (exited !== null) return;
      const done = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await done;
    },
  };
}

// The file the sign command makes for the same sign, as bytes.
export async function commandBytes({ face, lines, writing, board, background, format, scale = 1 }) {
  const args = ['--face', String(face), '--faces', required('VESK_FACES'), '--format', format,
    '--scale', String(scale), '-o', '-'];
  for (const line of lines) args.push('--line', line);
  if (writing) args.push('--writing', writing);
  if (board) args.push('--board', board);
  if (background) args.push('--background', background);
  const { stdout } = await promisify(execFile)(required('VESK_SIGN'), args, { encoding: 'buffer', maxBuffer: 1 << 20 });
  return stdout;
}

// Every answer under /signe/ that a page received, by its address, so that a test can
// take the bytes of the very picture the preview shows.
export function recordSigns(page) {
  const bodies = new Map();
  page.on('response', (answer) => {
    const url = new URL(answer.url());
    if (url.pathname.startsWith('/signe/') && answer.status() === 200)
      bodies.set(url.pathname + url.search, answer.body().catch(() => null));
  });
  return bodies;
}

// Waits until the preview shows the sign the page's link names, at its own size (the
// link may ask for a larger one), and returns that address.
export async function settledPreview(page) {
  await page.waitForFunction(() => {
    const img = document.querySelector('#pancarte');
    const link = new URL(document.querySelector('#lien').getAttribute('href'), location.href);
    if (link.searchParams.has('scale')) link.searchParams.delete('scale');
    return img.complete && img.naturalWidth === 132 && new URL(img.src).href === link.href;
  });
  return page.evaluate(() => {
    const url = new URL(document.querySelector('#pancarte').src);
    return url.pathname + url.search;
  });
}

// Messages a page wrote to its console as errors, and its uncaught exceptions: a
// refused resource or a Content-Security-Policy violation shows there.
export function recordErrors(page) {
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(error.message));
  return errors;
}

// A browser and a server for one test file, and tabs on them. A tab costs a second or
// two to start on a busy machine, so most tests share one and load the page afresh in it.
export function session() {
  const s = { server: null, browser: null, tab: null };
  s.start = async () => {
    s.server = await startServer();
    s.browser = await launchBrowser();
    s.tab = await s.openTab();
  };
  s.stop = async () => {
    await s.browser?.close();
    await s.server?.stop();
  };
  // A tab of its own, with its console errors and the signs it loaded.
  s.openTab = async (options = {}) => {
    const context = await s.browser.newContext({ viewport: { width: 1100, height: 900 }, acceptDownloads: true, ...options });
    const page = await context.newPage();
    return { context, page, errors: recordErrors(page), signs: recordSigns(page) };
  };
  // The page loaded anew in the shared tab at the fragment given.
  s.openPage = async (fragment = '') => {
    s.tab.errors.length = 0;
    s.tab.signs.clear();
    await s.tab.page.goto('about:blank');
    const answer = await s.tab.page.goto(s.server.origin + '/' + fragment);
    return { ...s.tab, answer };
  };
  return s;
}

// The page's controls by the names a person reads.
export const box = (page, n) => page.getByRole('textbox', { name: `Ligne ${n}` });
export const face = (page, nn) => page.getByRole('radio', { name: new RegExp(`^Visage ${nn},`) });
export const status = (page) => page.locator('#etat');
