// The video models in the order they are tried: the first is the default, the others fallbacks.
import { Clapperboard, Loader2, Plus, Trash2, Wifi } from 'lucide-react';
import type { ProviderPreset } from '../catalog';
import { AddVideoModelDialog } from './AddVideoModelDialog';
import type { VideoModels } from './useVideoModels';
import { MAX_VIDEO_MODELS, videoOptionGroups } from './videoList';
import { VideoKeyEditor } from './VideoKeyEditor';

export interface VideoSectionProps {
  video: VideoModels;
  providers: ProviderPreset[];
  providerName: (id: string) => string;
}

export function VideoSection({ video, providers, providerName }: VideoSectionProps) {
  const { rows, busy } = video;
  return (
    <section className="mc-card" data-testid="video-section">
      <header className="mc-card__header">
        <div>
          <h2 className="mc-card__title">
            <Clapperboard size={18} /> 视频配置
          </h2>
          <p className="mc-card__hint">按顺序依次尝试：第一个不可用时自动用第二个（最多 10 个）</p>
        </div>
        <button
          type="button"
          className="tdr-btn tdr-btn--primary mc-card__action"
          data-testid="add-video"
          disabled={rows.length >= MAX_VIDEO_MODELS || busy}
          onClick={video.openAdd}
        >
          <Plus size={15} /> 添加视频模型
        </button>
      </header>

      {rows.length === 0 ? (
        <p className="mc-empty">尚未配置视频模型，机器人将无法生成视频</p>
      ) : (
        <ul className="mc-rows" data-testid="video-rows">
          {rows.map((row, i) => {
            const name = row.name || row.model;
            return (
              <li key={`${row.provider}/${row.model}/${i}`} className={`mc-row${i === 0 ? ' is-default' : ''}`} data-testid="video-row">
                <div className="mc-row__main">
                  <div className="mc-row__title">
                    <span className="mc-row__name">{name}</span>
                    <span className="mc-row__provider">{providerName(row.provider)}</span>
                    {i === 0 ? <span className="mc-badge mc-badge--accent">默认</span> : <span className="mc-badge">备用 {i}</span>}
                  </div>
                  <div className="mc-row__key">
                    API Key：<code>{row.apiKeyMasked || '未配置'}</code>
                  </div>
                </div>
                <div className="mc-row__actions">
                  <VideoKeyEditor name={name} disabled={busy} onSave={(key) => video.changeKey(i, key)} />
                  <button
                    type="button"
                    className="tdr-icon-btn"
                    title="测试连通性"
                    aria-label="测试连通性"
                    disabled={busy}
                    onClick={() => void video.test(row)}
                  >
                    {video.isTesting(row) ? <Loader2 size={16} className="mc-spin" /> : <Wifi size={16} />}
                  </button>
                  {i > 0 ? (
                    <button
                      type="button"
                      className="tdr-btn tdr-btn--secondary mc-btn-sm"
                      data-testid="video-make-default"
                      disabled={busy}
                      onClick={() => void video.makeDefault(i)}
                    >
                      设为默认
                    </button>
                  ) : null}
                  <button
                    type="button"
                    className="tdr-icon-btn mc-danger-icon"
                    title="删除"
                    aria-label="删除"
                    disabled={busy}
                    onClick={() => void video.remove(i)}
                  >
                    <Trash2 size={16} />
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}

      {video.adding ? (
        <AddVideoModelDialog
          groups={videoOptionGroups(providers)}
          providerName={providerName}
          busy={busy}
          onClose={video.closeAdd}
          onSubmit={(option, key) => void video.add(option, key)}
        />
      ) : null}
    </section>
  );
}
