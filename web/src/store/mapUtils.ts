// Copy-on-write helpers for the store's id-keyed maps.

/** The map without `key`; the same map when the key is absent. */
export function withoutKey<V>(map: Record<string, V>, key: string): Record<string, V> {
  if (!(key in map)) return map;
  const next = { ...map };
  delete next[key];
  return next;
}

/** The map without any of `keys`; the same map when none is present. */
export function withoutKeys<V>(map: Record<string, V>, keys: readonly string[]): Record<string, V> {
  if (!keys.some((key) => key in map)) return map;
  const next = { ...map };
  for (const key of keys) delete next[key];
  return next;
}
