// Agents as the stand-in keeps them: entries of openclaw.json (agents.entries, the legacy agents.list),
// directories under <home>/agents, workspaces under <home>/workspace. Shared by the command line and
// the gateway methods.
import fs from 'node:fs';
import path from 'node:path';
import {
  foldKey,
  isInside,
  isObject,
  isPathComponent,
  isValidAgentId,
  readConfig,
  writeConfigAtomic,
} from './home.mjs';

export const DEFAULT_AGENT = 'main';

export class AgentError extends Error {
  constructor(code, message) {
    super(message);
    this.code = code;
  }
}

/** Workspace files that the stand-in reads and writes, by short name and by file name. */
const FILES = {
  identity: 'IDENTITY.md',
  soul: 'SOUL.md',
  memory: 'MEMORY.md',
  agents: 'AGENTS.md',
  tools: 'TOOLS.md',
  user: 'USER.md',
  heartbeat: 'HEARTBEAT.md',
};

export function workspaceFileName(name) {
  if (typeof name !== 'string') return null;
  if (Object.hasOwn(FILES, name)) return FILES[name];
  return Object.values(FILES).includes(name) ? name : null;
}

export function defaultWorkspace(home, id) {
  return path.join(home, 'workspace', id);
}

export function defaultAgentDir(home, id) {
  return path.join(home, 'agents', id, 'agent');
}

function isDir(p) {
  try {
    return fs.statSync(p).isDirectory();
  } catch {
    return false;
  }
}

function modelOf(entry, config) {
  const m = entry?.model;
  if (typeof m === 'string' && m) return m;
  if (isObject(m) && typeof m.primary === 'string' && m.primary) return m.primary;
  const d = config?.agents?.defaults?.model;
  if (typeof d === 'string' && d) return d;
  if (isObject(d) && typeof d.primary === 'string' && d.primary) return d.primary;
  return null;
}

/** Name and emoji from IDENTITY.md ("- **Name:** X", "name: X", "名字: X", "- **Emoji:** 🤖"). */
export function parseIdentity(text) {
  const pick = (labels) => {
    for (const line of text.split(/\r?\n/)) {
      const m = line.match(/^\s*(?:-\s+)?(?:\*\*)?([^:*：]+)(?:\*\*)?\s*[:：]\s*(?:\*\*)?\s*(.*)$/);
      if (m && labels.includes(m[1].trim().toLowerCase())) {
        const v = m[2].replace(/\*\*$/, '').trim();
        if (v) return v;
      }
    }
    return '';
  };
  return { name: pick(['name', '名字']), emoji: pick(['emoji']) };
}

/** Every agent known to the stand-in, the default agent first. */
export function listAgents(home, config) {
  const byKey = new Map();
  const add = (id, entry, source) => {
    const key = foldKey(id);
    if (!key || byKey.has(key)) return;
    byKey.set(key, { id, entry: isObject(entry) ? entry : {}, source });
  };
  const agents = isObject(config?.agents) ? config.agents : {};
  const entries = isObject(agents.entries) ? agents.entries : {};
  add(DEFAULT_AGENT, entries[DEFAULT_AGENT], 'default');
  for (const [id, entry] of Object.entries(entries)) add(id, entry, 'entries');
  if (Array.isArray(agents.list)) {
    for (const item of agents.list) if (isObject(item) && typeof item.id === 'string') add(item.id, item, 'list');
  }
  let dirs = [];
  try {
    dirs = fs
      .readdirSync(path.join(home, 'agents'), { withFileTypes: true })
      .filter((d) => d.isDirectory())
      .map((d) => d.name)
      .sort();
  } catch {
    /* no agents directory */
  }
  for (const d of dirs) add(d, {}, 'directory');

  return [...byKey.values()].map(({ id, entry, source }) => {
    const workspace = typeof entry.workspace === 'string' ? entry.workspace : defaultWorkspace(home, id);
    const agentDir = typeof entry.agentDir === 'string' ? entry.agentDir : defaultAgentDir(home, id);
    let identity = { name: '', emoji: '' };
    try {
      identity = parseIdentity(fs.readFileSync(path.join(workspace, 'IDENTITY.md'), 'utf8'));
    } catch {
      /* no identity file */
    }
    const name = typeof entry.name === 'string' && entry.name ? entry.name : identity.name || id;
    return {
      id,
      name,
      identityName: identity.name || name,
      identityEmoji: identity.emoji || '',
      workspace,
      agentDir,
      model: modelOf(entry, config),
      isDefault: id === DEFAULT_AGENT,
      source,
    };
  });
}

export function findAgent(home, config, id) {
  const key = foldKey(id);
  return listAgents(home, config).find((a) => foldKey(a.id) === key) ?? null;
}

function loadWritableConfig(home) {
  const r = readConfig(home);
  if (!r.ok) throw new AgentError('INVALID_CONFIG', `openclaw.json is not valid JSON (${r.error}); not changed`);
  return r.config;
}

function bootstrapWorkspace(workspace, id, name) {
  fs.mkdirSync(path.join(workspace, 'sessions'), { recursive: true });
  const defaults = {
    'IDENTITY.md': `# IDENTITY.md - ${name}\n\n- **Name:** ${name}\n`,
    'SOUL.md': `# SOUL.md — ${name}\n`,
    'AGENTS.md': `# AGENTS.md - ${name}\n\nYour workspace.\n`,
  };
  for (const [file, text] of Object.entries(defaults)) {
    const p = path.join(workspace, file);
    if (!fs.existsSync(p)) fs.writeFileSync(p, text);
  }
}

/**
 * Adds an agent: directories, workspace files that are missing, and its entry in agents.entries.
 * Fails when the id breaks the rule, the agent exists, or openclaw.json cannot be parsed.
 */
export function addAgent(home, { id, name, workspace, agentDir, model }) {
  if (!isValidAgentId(id)) {
    throw new AgentError('INVALID_ID', `invalid agent id "${id}": use 1-64 letters, digits, "_" or "-", starting with a letter or digit`);
  }
  const config = loadWritableConfig(home);
  const key = foldKey(id);
  const agents = isObject(config.agents) ? config.agents : (config.agents = {});
  if (!isObject(agents.entries)) agents.entries = {};
  const exists =
    key === DEFAULT_AGENT ||
    Object.hasOwn(agents.entries, key) ||
    Object.hasOwn(agents.entries, id) ||
    (Array.isArray(agents.list) && agents.list.some((a) => isObject(a) && (a.id === id || a.id === key)));
  if (exists) throw new AgentError('EXISTS', `agent "${id}" already exists`);

  const ws = path.resolve(workspace || defaultWorkspace(home, id));
  const dir = path.resolve(agentDir || defaultAgentDir(home, id));
  fs.mkdirSync(dir, { recursive: true });
  fs.mkdirSync(path.join(path.dirname(dir), 'sessions'), { recursive: true });
  bootstrapWorkspace(ws, id, name || id);
  // Without --name the display name comes from the workspace's IDENTITY.md (which the caller may
  // have written before adding the agent), else the id.
  let displayName = name;
  if (!displayName) {
    try {
      displayName = parseIdentity(fs.readFileSync(path.join(ws, 'IDENTITY.md'), 'utf8')).name;
    } catch {
      /* no identity file */
    }
  }

  const entry = { agentDir: dir, name: displayName || id, workspace: ws };
  if (model) entry.model = { primary: model };
  agents.entries[key] = entry;
  writeConfigAtomic(home, config);
  return { agentId: id, key, ...entry, model: model || null };
}

/**
 * Deletes an agent: its entries in openclaw.json, its directory under <home>/agents and its
 * workspace (only paths inside the OpenClaw home are removed; links are removed, never followed).
 */
export function deleteAgent(home, id) {
  if (!isPathComponent(id) || id.startsWith('-')) throw new AgentError('INVALID_ID', `invalid agent id "${id}"`);
  const key = foldKey(id);
  if (key === DEFAULT_AGENT) throw new AgentError('DEFAULT', `agent "${DEFAULT_AGENT}" is the default agent and cannot be deleted`);
  const config = loadWritableConfig(home);
  const agents = isObject(config.agents) ? config.agents : {};
  const entries = isObject(agents.entries) ? agents.entries : {};
  let changed = false;
  let entry = null;
  for (const k of Object.keys(entries)) {
    if (k === id || foldKey(k) === key) {
      entry ??= isObject(entries[k]) ? entries[k] : {};
      delete entries[k];
      changed = true;
    }
  }
  if (Array.isArray(agents.list)) {
    const kept = agents.list.filter((a) => !(isObject(a) && typeof a.id === 'string' && foldKey(a.id) === key));
    if (kept.length !== agents.list.length) {
      entry ??= {};
      agents.list = kept;
      changed = true;
    }
  }
  const base = path.join(home, 'agents', id);
  const workspace = typeof entry?.workspace === 'string' ? entry.workspace : defaultWorkspace(home, id);
  const targets = [base, workspace];
  if (typeof entry?.agentDir === 'string') targets.push(entry.agentDir);
  const present = targets
    .map((p) => path.resolve(p))
    .filter((p, i, all) => isInside(home, p) && fs.existsSync(p) && !all.some((q, j) => j !== i && (isInside(q, p) || (q === p && j < i))));
  if (!changed && present.length === 0) throw new AgentError('NOT_FOUND', `agent "${id}" not found`);
  if (changed) writeConfigAtomic(home, config);
  for (const p of present) fs.rmSync(p, { recursive: true, force: true });
  return { agentId: id, key, removedEntry: changed, removedPaths: present };
}

function agentWorkspace(home, config, agentId) {
  if (!isPathComponent(agentId)) throw new AgentError('INVALID_ID', `invalid agent id "${agentId}"`);
  const agent = findAgent(home, config, agentId);
  return agent ? agent.workspace : defaultWorkspace(home, agentId);
}

export function readAgentFile(home, config, agentId, name) {
  const file = workspaceFileName(name);
  if (!file) throw new AgentError('INVALID_FILE', `unknown agent file "${name}"`);
  const workspace = agentWorkspace(home, config, agentId);
  const p = path.join(workspace, file);
  try {
    const st = fs.statSync(p);
    return { agentId, workspace, file: { name: file, path: p, missing: false, size: st.size, updatedAtMs: Math.round(st.mtimeMs), content: fs.readFileSync(p, 'utf8') } };
  } catch {
    return { agentId, workspace, file: { name: file, path: p, missing: true } };
  }
}

export function writeAgentFile(home, config, agentId, name, content) {
  const file = workspaceFileName(name);
  if (!file) throw new AgentError('INVALID_FILE', `unknown agent file "${name}"`);
  if (typeof content !== 'string') throw new AgentError('INVALID_REQUEST', 'content must be a text');
  const workspace = agentWorkspace(home, config, agentId);
  fs.mkdirSync(workspace, { recursive: true });
  const p = path.join(workspace, file);
  fs.writeFileSync(p, content);
  return { ok: true, agentId, workspace, file: { name: file, path: p, missing: false, size: Buffer.byteLength(content) } };
}
