// The machine hash as the relay asks it for every relayed message: it does not change while the
// app runs, so the native command is asked once and its answer kept (an empty answer, a failure,
// is not kept: the next caller asks again). Callers asking at the same time share one request.
export function keptMachineHash(ask: () => Promise<string>): () => Promise<string> {
  let kept: Promise<string> | null = null;
  return () => {
    if (kept) return kept;
    const asked = ask();
    kept = asked;
    void asked.then(
      (hash) => {
        if (hash === '' && kept === asked) kept = null;
      },
      () => {
        if (kept === asked) kept = null;
      },
    );
    return asked;
  };
}
