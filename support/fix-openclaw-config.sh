#!/usr/bin/env bash
# 修复配置非法键: for a gateway that refuses its configuration ("Invalid config", "Unrecognized
# key"). Backs up openclaw.json and lets the gateway program's own doctor remove the fields it
# does not know; everything it accepts stays as it was.
REPAIR_ACTION=config
. "$(dirname "${BASH_SOURCE[0]}")/repair-common.bash"

say "汐朵修复：修复配置非法键"
say "将备份 openclaw.json，然后用 OpenClaw 自带的检查工具删除不认识的字段，其余配置保持不变。"
[ -f "$OPENCLAW_JSON" ] || { finish "未找到配置文件 $OPENCLAW_JSON，无需修复。"; exit 0; }
confirm "继续吗？" || { finish "已取消，没有做任何改动。"; exit 0; }

openclaw="$(openclaw_program)" || { finish "未找到 OpenClaw 程序，无法修复。"; exit 1; }

step "备份 openclaw.json"
backup "$OPENCLAW_JSON" || { finish "备份失败，已停止，没有改动任何文件。"; exit 1; }
say "备份位置: $BACKUP_DIR"

step "检查并修复配置"
if ! "$openclaw" doctor --fix; then
  finish "修复没有完成，原配置保存在备份中: $BACKUP_DIR"
  exit 1
fi

step "重启 Gateway"
stop_gateway
restart_app
finish "完成。"
