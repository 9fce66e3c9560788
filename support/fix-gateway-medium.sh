#!/usr/bin/env bash
# 清理运行时状态（中等）: for when a restart did not help. Ends the gateway, backs up and removes
# what the gateway and the browser bridge keep only while running (lock and pid files, caches,
# temporary files, the bridge's state), then starts 汐朵 again. Configuration and data stay.
REPAIR_ACTION=medium
. "$(dirname "${BASH_SOURCE[0]}")/repair-common.bash"

say "汐朵修复：清理运行时状态（中等）"
say "将结束 Gateway，清理运行时的临时状态（锁文件、缓存、临时文件），再重新启动汐朵。"
say "配置 (openclaw.json)、机器人和聊天数据都会保留；清理前会备份到桌面。"
confirm "继续吗？" || { finish "已取消，没有做任何改动。"; exit 0; }

step "结束 Gateway 进程"
stop_gateway

step "备份并清理运行时状态"
state=()
for p in "$OPENCLAW_DIR/tmp" "$OPENCLAW_DIR/cache" "$OPENCLAW_DIR/.cache" "$OPENCLAW_DIR/gateway.pid" \
         "$OPENCLAW_DIR/gateway.lock" "$TIDARO_DATA/chrome-bridge/bridge.json"; do
  [ -e "$p" ] || [ -L "$p" ] && state+=("$p")
done
if [ -d "$OPENCLAW_DIR" ]; then
  while IFS= read -r -d '' lock; do state+=("$lock"); done \
    < <(find "$OPENCLAW_DIR" -maxdepth 4 \( -name '*.lock' -o -name '*.pid' \) -not -path '*/node_modules/*' -print0 2>/dev/null)
fi
if [ "${#state[@]}" -eq 0 ]; then
  say "没有需要清理的运行时状态。"
else
  backup "${state[@]}" || { finish "备份失败，已停止，没有删除任何文件。"; exit 1; }
  for p in "${state[@]}"; do
    rm -rf -- "$p" && say "已清理: $p"
  done
  say "备份位置: $BACKUP_DIR"
fi

step "重新启动汐朵"
restart_app
finish "完成。如果仍然连不上，请尝试「修复配置非法键」或「重建配置（严重）」。"
