// The server's API description against an OpenAPI 3.1 validator from npm: the file that
// the build compiles into the server (the server's tests check that it serves it as is).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(path.join(process.env.VESK_PAGE_MODULES, 'node_modules', 'x.js'));
const { Validator } = await import(require.resolve('@seriousme/openapi-schema-validator'));

test('la description de l’API est de l’OpenAPI 3.1 valide', async () => {
  const description = JSON.parse(await readFile(process.env.VESK_OPENAPI, 'utf8'));
  const validator = new Validator();
  const result = await validator.validate(description);
  assert.equal(validator.version, '3.1');
  assert.deepEqual(result.errors ?? [], [], JSON.stringify(result.errors, null, 1));
  assert.equal(result.valid, true);
});

test('le validateur refuse une description fautive', async () => {
  const description = JSON.parse(await readFile(process.env.VESK_OPENAPI, 'utf8'));
  delete description.paths['/oembed'].get.responses;
  description.paths['/healthz'].get.parameters = [{ name: 'x', in: 'ailleurs' }];
  const result = await new Validator().validate(description);
  assert.equal(result.valid, false);
});
