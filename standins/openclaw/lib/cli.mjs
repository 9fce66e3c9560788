// The command-line subcommands other than `gateway`: agents, mcp, doctor, version. Each handler
// answers {code, stdout, stderr}; the control file can delay, replace or garble that answer.
import fs from 'node:fs';
import path from 'node:path';
import { AgentError, addAgent, deleteAgent, listAgents } from './agents.mjs';
import { readControlFile } from './control.mjs';
import { isObject, isPathComponent, openclawHome, readConfig, writeConfigAtomic, writeJsonAtomic } from './home.mjs';
import { VERSION } from './protocol.mjs';

const VALUE_FLAGS = new Set([
  '--port',
  '--bind',
  '--workspace',
  '--agent-dir',
  '--model',
  '--name',
  '--session-sqlite',
  '--session-sqlite-agent',
]);

/** Splits argv into positionals and flags ("--flag value", "--flag=value" or a bare boolean flag). */
export function parseArgs(argv) {
  const positionals = [];
  const flags = {};
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--') {
      positionals.push(...argv.slice(i + 1));
      break;
    }
    if (a.startsWith('--')) {
      const eq = a.indexOf('=');
      if (eq > 0) flags[a.slice(0, eq)] = a.slice(eq + 1);
      else if (VALUE_FLAGS.has(a)) {
        if (i + 1 >= argv.length) throw new UsageError(`${a} needs a value`);
        flags[a] = argv[++i];
      } else flags[a] = true;
    } else positionals.push(a);
  }
  return { positionals, flags };
}

export class UsageError extends Error {}

const ok = (stdout = '', stderr = '') => ({ code: 0, stdout, stderr });
const fail = (stderr, code = 1, stdout = '') => ({ code, stdout, stderr: stderr.endsWith('\n') ? stderr : `${stderr}\n` });
const json = (v) => `${JSON.stringify(v, null, 2)}\n`;

function agentsCommand(home, positionals, flags) {
  const [, sub, id] = positionals;
  switch (sub) {
    case 'list':
    case 'ls': {
      const r = readConfig(home);
      if (!r.ok) return fail(`openclaw.json is not valid JSON: ${r.error}`);
      const agents = listAgents(home, r.config).map(({ source, ...a }) => a);
      if (flags['--json']) return ok(json(agents));
      return ok(agents.map((a) => `${a.id}${a.isDefault ? ' (default)' : ''}\t${a.identityEmoji ? `${a.identityEmoji} ` : ''}${a.identityName}\t${a.workspace}`).join('\n') + '\n');
    }
    case 'add': {
      if (!id) return fail('usage: openclaw agents add <id> [--workspace DIR] [--agent-dir DIR] [--model REF] [--name NAME] [--non-interactive] [--json]');
      try {
        const r = addAgent(home, { id, name: flags['--name'], workspace: flags['--workspace'], agentDir: flags['--agent-dir'], model: flags['--model'] });
        const out = { agentId: r.agentId, name: r.name, workspace: r.workspace, agentDir: r.agentDir, model: r.model };
        return ok(flags['--json'] ? json(out) : `Added agent "${r.agentId}" (workspace ${r.workspace})\n`);
      } catch (e) {
        if (e instanceof AgentError) return fail(`error: ${e.message}`);
        throw e;
      }
    }
    case 'delete':
    case 'remove':
    case 'rm': {
      if (!id) return fail('usage: openclaw agents delete <id> --force [--json]');
      if (!flags['--force']) return fail(`refusing to delete agent "${id}" without --force`);
      try {
        const r = deleteAgent(home, id);
        return ok(flags['--json'] ? json({ agentId: r.agentId, removed: true, paths: r.removedPaths }) : `Deleted agent "${r.agentId}"\n`);
      } catch (e) {
        if (e instanceof AgentError) return fail(`error: ${e.message}`);
        throw e;
      }
    }
    default:
      return fail(`unknown agents command: ${sub ?? '(none)'}; use list, add or delete`);
  }
}

function mcpServers(config) {
  return isObject(config.mcp?.servers) ? config.mcp.servers : {};
}

function mcpCommand(home, positionals, flags) {
  const [, sub, name, entryText] = positionals;
  const r = readConfig(home);
  if (!r.ok) return fail(`openclaw.json is not valid JSON: ${r.error}`);
  switch (sub) {
    case 'list':
    case 'ls': {
      const servers = mcpServers(r.config);
      if (flags['--json']) return ok(json(servers));
      const names = Object.keys(servers);
      if (names.length === 0) return ok('No MCP servers configured.\n');
      return ok(
        names
          .map((n) => {
            const s = servers[n];
            const target = typeof s?.url === 'string' ? s.url : [s?.command, ...(Array.isArray(s?.args) ? s.args : [])].join(' ');
            return `${n}\t${target}`;
          })
          .join('\n') + '\n',
      );
    }
    case 'set': {
      if (!name || entryText === undefined) return fail('usage: openclaw mcp set <name> <json>');
      if (!/^[A-Za-z0-9][A-Za-z0-9_.-]{0,63}$/.test(name)) return fail(`invalid MCP server name "${name}"`);
      let entry;
      try {
        entry = JSON.parse(entryText);
      } catch (e) {
        return fail(`invalid MCP server JSON: ${e.message}`);
      }
      const validCommand = isObject(entry) && typeof entry.command === 'string' && entry.command !== '';
      const validUrl = isObject(entry) && typeof entry.url === 'string' && /^https?:\/\//.test(entry.url);
      if (!validCommand && !validUrl) return fail('invalid MCP server JSON: an object with "command" (text) or "url" is required');
      if (entry.args !== undefined && !(Array.isArray(entry.args) && entry.args.every((a) => typeof a === 'string'))) {
        return fail('invalid MCP server JSON: "args" must be a list of texts');
      }
      const config = r.config;
      if (!isObject(config.mcp)) config.mcp = {};
      if (!isObject(config.mcp.servers)) config.mcp.servers = {};
      const existed = Object.hasOwn(config.mcp.servers, name);
      config.mcp.servers[name] = entry;
      writeConfigAtomic(home, config);
      return ok(`${existed ? 'Updated' : 'Added'} MCP server "${name}"\n`);
    }
    case 'unset':
    case 'remove': {
      if (!name) return fail('usage: openclaw mcp unset <name>');
      const servers = mcpServers(r.config);
      if (!Object.hasOwn(servers, name)) return fail(`MCP server "${name}" is not configured`);
      delete servers[name];
      writeConfigAtomic(home, r.config);
      return ok(`Removed MCP server "${name}"\n`);
    }
    default:
      return fail(`unknown mcp command: ${sub ?? '(none)'}; use list, set or unset`);
  }
}

function importSessions(home, agent) {
  const base = path.join(home, 'agents', agent);
  if (!fs.existsSync(base)) return { code: 1, line: `agent directory not found: ${agent}` };
  const file = path.join(base, 'sessions', 'sessions.json');
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch {
    return { code: 0, line: `${agent}: no sessions.json, nothing to import` };
  }
  let value;
  try {
    value = JSON.parse(text);
  } catch (e) {
    return { code: 1, line: `${agent}: sessions.json is not valid JSON (${e.message}); left in place` };
  }
  const count = Array.isArray(value) ? value.length : isObject(value) ? Object.keys(value).length : 0;
  const store = path.join(base, 'agent');
  fs.mkdirSync(store, { recursive: true });
  writeJsonAtomic(path.join(store, 'sessions.imported.json'), { importedAt: new Date().toISOString(), sessions: value });
  fs.unlinkSync(file);
  return { code: 0, line: `${agent}: imported ${count} sessions` };
}

function doctorCommand(home, positionals, flags) {
  if (flags['--session-sqlite'] !== undefined) {
    if (flags['--session-sqlite'] !== 'import') return fail(`unknown --session-sqlite action: ${flags['--session-sqlite']}`);
    let agents = [];
    if (typeof flags['--session-sqlite-agent'] === 'string') {
      if (!isPathComponent(flags['--session-sqlite-agent'])) return fail(`invalid agent name "${flags['--session-sqlite-agent']}"`);
      agents = [flags['--session-sqlite-agent']];
    } else {
      try {
        agents = fs.readdirSync(path.join(home, 'agents'), { withFileTypes: true }).filter((d) => d.isDirectory()).map((d) => d.name);
      } catch {
        agents = [];
      }
    }
    const results = agents.map((a) => importSessions(home, a));
    const out = results.filter((r) => r.code === 0).map((r) => r.line);
    const err = results.filter((r) => r.code !== 0).map((r) => r.line);
    return { code: err.length ? 1 : 0, stdout: out.length ? `${out.join('\n')}\n` : '', stderr: err.length ? `${err.join('\n')}\n` : '' };
  }
  const r = readConfig(home);
  if (!r.ok) return fail(`openclaw.json: ${r.error}`);
  const lines = [`OpenClaw home: ${home}`, `config: ${r.exists ? 'ok' : 'missing (defaults in use)'}`];
  if (flags['--fix']) {
    for (const d of ['agents', 'workspace']) fs.mkdirSync(path.join(home, d), { recursive: true });
    lines.push('Doctor complete.');
  } else lines.push('No problems found.');
  return ok(`${lines.join('\n')}\n`);
}

export const USAGE = `usage: openclaw <command>
  gateway [run] [--port N] [--allow-unconfigured]
  agents list [--json] | agents add <id> [...] | agents delete <id> --force
  mcp list [--json] | mcp set <name> <json> | mcp unset <name>
  doctor [--fix] | doctor --session-sqlite import [--session-sqlite-agent NAME]
  --version
`;

/** The key under which the control file's "cli" section configures a command line. */
export function commandKey(positionals, flags) {
  const [cmd, sub] = positionals;
  if (flags['--version'] || flags['-V'] || cmd === 'version') return 'version';
  if (cmd === 'agents' || cmd === 'mcp') return `${cmd} ${sub ?? ''}`.trim();
  if (cmd === 'doctor') return flags['--session-sqlite'] !== undefined ? 'doctor --session-sqlite' : flags['--fix'] ? 'doctor --fix' : 'doctor';
  return cmd ?? '';
}

export function cliControl(key, env = process.env) {
  const cli = readControlFile(env).cli ?? {};
  return { ...(isObject(cli['*']) ? cli['*'] : {}), ...(isObject(cli[key]) ? cli[key] : {}) };
}

const NOISE_BEFORE = 'Loading configuration…\nconfig: using openclaw.json\n';
const NOISE_AFTER = 'done.\n';
const NOISE_ERR = '(node:0) ExperimentalWarning: stand-in noise on standard error\n';

/** Runs one non-gateway command line; answers the exit code after writing its output. */
export async function runCli(argv, env = process.env) {
  let parsed;
  try {
    parsed = parseArgs(argv);
  } catch (e) {
    process.stderr.write(`${e.message}\n${USAGE}`);
    return 1;
  }
  const { positionals, flags } = parsed;
  if (argv.includes('-V')) flags['-V'] = true;
  const key = commandKey(positionals, flags);
  const cc = cliControl(key, env);
  if (Number(cc.delayMs) > 0) await new Promise((r) => setTimeout(r, Number(cc.delayMs)));
  if (cc.hang) await new Promise(() => setInterval(() => {}, 1 << 30));

  const home = openclawHome(env);
  let result;
  if (cc.exitCode && !cc.perform) {
    result = { code: cc.exitCode, stdout: '', stderr: `error: ${key} failed\n` };
  } else if (key === 'version') {
    result = ok(`${VERSION}\n`);
  } else if (flags['--help'] || positionals[0] === 'help') {
    result = ok(USAGE);
  } else if (positionals[0] === 'agents') {
    result = agentsCommand(home, positionals, flags);
  } else if (positionals[0] === 'mcp') {
    result = mcpCommand(home, positionals, flags);
  } else if (positionals[0] === 'doctor') {
    result = doctorCommand(home, positionals, flags);
  } else {
    result = fail(`unknown command: ${positionals[0] ?? '(none)'}\n${USAGE}`);
  }
  if (typeof cc.stdout === 'string') result.stdout = cc.stdout;
  if (typeof cc.stderr === 'string') result.stderr = cc.stderr;
  if (cc.exitCode !== undefined) result.code = Number(cc.exitCode);
  const before = typeof cc.stdoutBefore === 'string' ? cc.stdoutBefore : cc.noise ? NOISE_BEFORE : '';
  const after = typeof cc.stdoutAfter === 'string' ? cc.stdoutAfter : cc.noise ? NOISE_AFTER : '';
  const stderr = `${result.stderr}${cc.noise && typeof cc.stderr !== 'string' ? NOISE_ERR : ''}`;
  // Raw bytes (for output that is not valid UTF-8) replace the texts above.
  await write(process.stdout, typeof cc.stdoutBase64 === 'string' ? Buffer.from(cc.stdoutBase64, 'base64') : `${before}${result.stdout}${after}`);
  await write(process.stderr, typeof cc.stderrBase64 === 'string' ? Buffer.from(cc.stderrBase64, 'base64') : stderr);
  // Ends the way a killed program does, after its output.
  if (typeof cc.signal === 'string') process.kill(process.pid, cc.signal);
  return result.code;
}

function write(stream, data) {
  return new Promise((resolve) => (data.length ? stream.write(data, () => resolve()) : resolve()));
}
