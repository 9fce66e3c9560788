#!/usr/bin/env bash
# 重建配置（严重）: for a gateway configuration that is damaged as a whole. Ends the gateway, backs
# up the whole OpenClaw home, and writes a new minimal openclaw.json that keeps only the gateway's
# token (or a new one). The bots' local configuration is reset; their workspaces stay on disk.
REPAIR_ACTION=severe
. "$(dirname "${BASH_SOURCE[0]}")/repair-common.bash"

say "汐朵修复：重建配置（严重）"
say "将备份整个 OpenClaw 目录 ($OPENCLAW_DIR) 到桌面，然后重建 openclaw.json。"
say "本机机器人配置会被重置（工作区文件保留），之后需要在汐朵里重新配置模型和机器人。"
confirm "确定要重建配置吗？" || { finish "已取消，没有做任何改动。"; exit 0; }

node="$(node_program)" || { finish "未找到 Node.js，无法重建配置。"; exit 1; }

step "结束 Gateway 进程"
stop_gateway

step "备份 OpenClaw 目录"
backup "$OPENCLAW_DIR" || { finish "备份失败，已停止，没有改动任何文件。"; exit 1; }
say "备份位置: $BACKUP_DIR"

step "重建 openclaw.json"
mkdir -p "$OPENCLAW_DIR" && chmod 700 "$OPENCLAW_DIR"
# The token is kept when the old file still yields one, so that 汐朵 reconnects without a change.
if ! OPENCLAW_JSON="$OPENCLAW_JSON" "$node" -e '
  const fs = require("fs"), crypto = require("crypto"), path = require("path");
  const file = process.env.OPENCLAW_JSON;
  let token = "";
  try {
    const old = JSON.parse(fs.readFileSync(file, "utf8"));
    const t = old && old.gateway && old.gateway.auth && old.gateway.auth.token;
    if (typeof t === "string" && /^[\x21-\x7e]+$/.test(t)) token = t;
  } catch {}
  if (!token) token = crypto.randomBytes(24).toString("hex");
  const doc = { gateway: { mode: "local", auth: { mode: "token", token } } };
  const tmp = path.join(path.dirname(file), "." + path.basename(file) + ".tmp");
  fs.writeFileSync(tmp, JSON.stringify(doc, null, 2), { mode: 0o600 });
  fs.renameSync(tmp, file);
'; then
  finish "重建失败，原配置保存在备份中: $BACKUP_DIR"
  exit 1
fi
say "已重建: $OPENCLAW_JSON"

step "重新启动汐朵"
restart_app
finish "完成。请在汐朵的「模型配置」和「我的机器人」里重新配置。"
