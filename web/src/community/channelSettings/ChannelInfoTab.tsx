// The tab "频道资料": the channel's name and its topic and rules, saved with "保存修改".
import { Hash } from 'lucide-react';
import type { useChannelSettings } from './useChannelSettings';

export function ChannelInfoTab({ settings }: { settings: ReturnType<typeof useChannelSettings> }) {
  const { canEdit } = settings.gates;
  return (
    <section className="admin-profile" data-testid="channel-info">
      <h3 className="admin-section__title admin-title">
        <Hash size={18} />
        {settings.name}
      </h3>
      <label className="admin-field">
        <span className="admin-field__label">频道名称</span>
        <input
          className="admin-input"
          value={settings.name}
          readOnly={!canEdit}
          onChange={(e) => settings.setName(e.target.value)}
          data-testid="channel-name"
        />
      </label>
      <label className="admin-field">
        <span className="admin-field__label">主题规则描述</span>
        <textarea
          className="admin-input"
          rows={5}
          value={settings.description}
          placeholder="描述此频道的主题和规则..."
          readOnly={!canEdit}
          onChange={(e) => settings.setDescription(e.target.value)}
          data-testid="channel-description"
        />
      </label>
      {canEdit ? (
        <button
          type="button"
          className="tdr-btn tdr-btn--primary"
          disabled={settings.saving || !settings.name.trim()}
          onClick={settings.save}
          data-testid="channel-save"
        >
          {settings.saving ? '保存中...' : '保存修改'}
        </button>
      ) : (
        <p className="admin-note">仅频道管理员及以上可以修改频道资料。</p>
      )}
    </section>
  );
}
