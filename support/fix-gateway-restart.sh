#!/usr/bin/env bash
# 重启 Gateway（轻量）: ends stuck or leftover gateway processes of this user and starts 汐朵
# again, which starts a fresh gateway. Changes no file, so nothing needs a backup.
REPAIR_ACTION=restart
. "$(dirname "${BASH_SOURCE[0]}")/repair-common.bash"

say "汐朵修复：重启 Gateway（轻量）"
say "将结束卡住的 Gateway 进程，然后重新启动汐朵。配置和数据不会改动。"
confirm "继续吗？" || { finish "已取消，没有做任何改动。"; exit 0; }

step "结束 Gateway 进程"
stop_gateway
step "重新启动汐朵"
restart_app
finish "完成。汐朵重新打开后会自动启动 Gateway 并连接。"
