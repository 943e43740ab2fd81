// Runs a test program beside the account-site peer: one peer over plain HTTP and one over HTTPS with a
// certificate nobody trusts, both on 127.0.0.1 for as long as the program runs. The program finds them in
// HUB_ACCOUNT_SITE and HUB_ACCOUNT_SITE_TLS and drives them through their control routes. The Windows
// build names Wine first; Wine hands the environment on to the program.
//
//   node tests/cpp/with-account-site.mjs PROGRAM [ARGUMENT]...
//
// Exits with the program's status (1 when it was ended by a signal).

import { spawn } from 'node:child_process';
import { startAccountSite } from '../../tools/account-site/account-site.js';

const [program, ...programArguments] = process.argv.slice(2);
if (!program) {
  process.stderr.write('usage: with-account-site.mjs PROGRAM [ARGUMENT]...\n');
  process.exit(2);
}

const plain = await startAccountSite();
const tls = await startAccountSite({ https: true });
const child = spawn(program, programArguments, {
  stdio: 'inherit',
  env: { ...process.env, HUB_ACCOUNT_SITE: plain.url, HUB_ACCOUNT_SITE_TLS: tls.url },
});
const status = await new Promise((done) => {
  child.on('error', (error) => {
    process.stderr.write(`with-account-site: ${error.message}\n`);
    done(1);
  });
  child.on('close', (code) => done(code ?? 1));
});
await Promise.all([plain.close(), tls.close()]);
process.exit(status);
