// The thinking row's labels and the pool its event emoji are drawn from.

export const THINKING_LABELS = [
  { label: '思考中', icon: '💡' },
  { label: '工作中', icon: '⚙️' },
  { label: '输入中', icon: '⚡' },
] as const;

export const THINKING_LABEL_MS = 10_000;

export const FEEDBACK_EMOJIS: readonly string[] = `
  💭 ⚡ ⚙️ 🔄 ✨ 💡 🎯 🔮 🧠 💎 🤖 🚀 🛠️ 📡 🔍 📝 📚 🧩 🎲 🪄
  🌟 ⭐ 🌈 🔥 💫 🌀 🎨 🎵 🎶 🔔 📌 📎 🔗 🧭 🗺️ 🧪 🔬 🔭 🧬 💻
  ⌨️ 🖱️ 🖥️ 📊 📈 📉 🗂️ 📁 📂 🗃️ 🧮 🔢 🔣 🔤 🆗 🆕 ✅ ☑️ ✔️ ➕
  ➗ ✖️ 🔀 🔁 🔂 ⏩ ⏪ ⏫ ⏬ 🎬 🎮 🕹️ 🧸 🪁 🎈 🎉 🎊 🎁 🏆 🥇
  🏅 🎖️ 🛸 🪐 🌍 🌙 ☀️ 🌊 🍀 🌱 🤖 🦾 👾 💬 🗯️ 💠 ❓ 💯 ♾️ 🔱`
  .trim()
  .split(/\s+/);

export const randomFeedbackEmoji = (random: () => number = Math.random): string =>
  FEEDBACK_EMOJIS[Math.floor(random() * FEEDBACK_EMOJIS.length)];
