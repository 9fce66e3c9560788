#!/usr/bin/env bash
# 清理独立 OpenClaw 残留: an OpenClaw installed on its own earlier (a global npm package, a user
# service) competes with 汐朵's gateway for port 18789. Backs up and removes the user service
# units and the npm package, ends this user's gateway processes that do not belong to 汐朵's
# runtime, and starts 汐朵 again. System-wide units need the administrator: the script only says
# which command to run.
REPAIR_ACTION=leftover
. "$(dirname "${BASH_SOURCE[0]}")/repair-common.bash"

say "汐朵修复：清理独立 OpenClaw 残留"
say "将停用并删除以前单独安装的 OpenClaw（用户服务、npm 全局包），结束不属于汐朵的 Gateway 进程。"
say "删除前会备份到桌面；汐朵自带的 OpenClaw 和你的配置不受影响。"
confirm "确定要清理吗？" || { finish "已取消，没有做任何改动。"; exit 0; }

step "停用用户服务"
units=()
for unit in openclaw openclaw-gateway; do
  f="$HOME/.config/systemd/user/$unit.service"
  [ -e "$f" ] && units+=("$f")
done
if command -v systemctl >/dev/null 2>&1; then
  for unit in openclaw openclaw-gateway; do
    systemctl --user stop "$unit" >/dev/null 2>&1 || true
    systemctl --user disable "$unit" >/dev/null 2>&1 || true
  done
fi
if [ "${#units[@]}" -gt 0 ]; then
  backup "${units[@]}" || { finish "备份失败，已停止。"; exit 1; }
  for f in "${units[@]}"; do rm -f -- "$f" && say "已删除: $f"; done
  command -v systemctl >/dev/null 2>&1 && systemctl --user daemon-reload >/dev/null 2>&1 || true
else
  say "没有 OpenClaw 用户服务。"
fi
for f in /etc/systemd/system/openclaw.service /lib/systemd/system/openclaw.service; do
  [ -e "$f" ] && warn "系统服务 $f 需要管理员删除: sudo systemctl disable --now openclaw && sudo rm $f"
done

step "卸载 npm 全局安装的 OpenClaw"
root=""
command -v npm >/dev/null 2>&1 && root="$(npm root -g 2>/dev/null || true)"
if [ -n "$root" ] && [ "$root" != undefined ] && [ -d "$root/openclaw" ]; then
  backup "$root/openclaw" || { finish "备份失败，已停止。"; exit 1; }
  npm uninstall -g openclaw || warn "npm uninstall 失败"
  [ -d "$root/openclaw" ] && rm -rf -- "$root/openclaw"
  say "已卸载: $root/openclaw"
else
  say "没有 npm 全局安装的 OpenClaw。"
fi

step "结束不属于汐朵的 Gateway 进程"
runtime="$(runtime_dir || true)"
found=0
for pid in $(gateway_pids); do
  exe="$(readlink -f "/proc/$pid/exe" 2>/dev/null || true)"
  if [ -n "$runtime" ] && [ "${exe#"$runtime"/}" != "$exe" ]; then continue; fi
  say "结束进程 $pid: $(cmdline_of "$pid")"
  kill -TERM "$pid" 2>/dev/null || true
  found=1
done
[ "$found" = 1 ] || say "没有其他 Gateway 进程。"

step "重新启动汐朵"
restart_app
[ -n "$BACKUP_DIR" ] && say "备份位置: $BACKUP_DIR"
finish "完成。"
