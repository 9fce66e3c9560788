// A stored key shown masked, with the button that starts replacing it.
export interface ConfiguredKeyRowProps {
  label: string;
  masked: string;
  onEdit: () => void;
}

export function ConfiguredKeyRow({ label, masked, onEdit }: ConfiguredKeyRowProps) {
  return (
    <div className="mc-key-row">
      <span className="mc-key-row__label">{label}</span>
      <span className="mc-badge mc-badge--success">已配置</span>
      <code className="mc-key-row__masked">{masked}</code>
      <button type="button" className="tdr-btn tdr-btn--secondary mc-btn-sm" onClick={onEdit}>
        修改
      </button>
    </div>
  );
}
