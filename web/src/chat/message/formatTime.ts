// Message times: "3/7 09:05" (month/day, 24-hour clock), local time.
const two = (n: number) => String(n).padStart(2, '0');

export function formatMessageTime(timestamp: number): string {
  const d = new Date(timestamp);
  return `${d.getMonth() + 1}/${d.getDate()} ${two(d.getHours())}:${two(d.getMinutes())}`;
}
