// A model reference: provider, "/", model id (the model id may itself hold "/").
import type { ModelRow } from '../../models';

/** What naming a model needs of a configured model. */
type NamedModel = Pick<ModelRow, 'provider' | 'model' | 'name'>;

export function splitModelRef(ref: string): { provider: string; modelId: string } {
  const at = ref.indexOf('/');
  if (at < 0) return { provider: ref, modelId: '' };
  return { provider: ref.slice(0, at), modelId: ref.slice(at + 1) };
}

export const refOf = (o: NamedModel): string => `${o.provider}/${o.model}`;

/** The current model as the dialog names it. */
export function currentModelLabel(current: string | null, options: readonly NamedModel[]): string {
  if (!current) return '默认模型（未单独设置）';
  const { provider, modelId } = splitModelRef(current);
  return options.find((o) => o.provider === provider && o.model === modelId)?.name ?? current;
}
