#!/usr/bin/env bash
# 修复模型 Key 不认（401）: a MINIMAX_API_KEY left in the environment overrides the key that the
# configuration holds. Comments out the lines that set it in the shell and session start-up files
# (each file backed up first), drops it from the user session manager, and starts 汐朵 again
# without it.
REPAIR_ACTION=key401
. "$(dirname "${BASH_SOURCE[0]}")/repair-common.bash"

say "汐朵修复：修复模型 Key 不认（401）"
say "将查找并注释掉设置 MINIMAX_API_KEY 环境变量的配置行（修改前会备份到桌面），然后重新启动汐朵。"
confirm "继续吗？" || { finish "已取消，没有做任何改动。"; exit 0; }

step "查找 MINIMAX_API_KEY"
files=()
for f in "$HOME/.bashrc" "$HOME/.bash_profile" "$HOME/.bash_login" "$HOME/.profile" "$HOME/.zshrc" \
         "$HOME/.zprofile" "$HOME/.zshenv" "$HOME/.pam_environment" "$OPENCLAW_DIR/.env" \
         "$HOME"/.config/environment.d/*.conf; do
  [ -f "$f" ] && grep -Eq '^[[:space:]]*(export[[:space:]]+)?MINIMAX_API_KEY[[:space:]]*=' "$f" && files+=("$f")
done

if [ "${#files[@]}" -eq 0 ]; then
  say "启动文件里没有设置 MINIMAX_API_KEY。"
else
  backup "${files[@]}" || { finish "备份失败，已停止，没有改动任何文件。"; exit 1; }
  for f in "${files[@]}"; do
    tmp="$(mktemp "$f.XXXXXX")" || { warn "无法修改 $f"; continue; }
    sed -E 's/^([[:space:]]*(export[[:space:]]+)?MINIMAX_API_KEY[[:space:]]*=)/# 汐朵修复已停用: \1/' "$f" > "$tmp" \
      && chmod --reference="$f" "$tmp" && mv -f "$tmp" "$f" && say "已注释: $f" || { rm -f "$tmp"; warn "无法修改 $f"; }
  done
  say "备份位置: $BACKUP_DIR"
fi
if command -v systemctl >/dev/null 2>&1; then
  systemctl --user unset-environment MINIMAX_API_KEY >/dev/null 2>&1 || true
fi

step "重新启动汐朵（不带 MINIMAX_API_KEY）"
stop_gateway
restart_app MINIMAX_API_KEY
finish "完成。已打开的其他终端仍保留旧变量，重新登录桌面后全部生效。"
