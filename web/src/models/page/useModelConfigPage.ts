// The model page's state: the three sections, loaded once when the page opens (the model list
// first, then the search keys and the video list).
import { useEffect } from 'react';
import { useModelList } from './useModelList';
import { useVideoModels } from './useVideoModels';
import { useWebSearch } from './useWebSearch';

export function useModelConfigPage() {
  const models = useModelList();
  const search = useWebSearch();
  const video = useVideoModels();
  const { load: loadModels } = models;
  const { load: loadSearch } = search;
  const { load: loadVideo } = video;

  useEffect(() => {
    void (async () => {
      await loadModels();
      await loadSearch();
      await loadVideo();
    })();
  }, [loadModels, loadSearch, loadVideo]);

  return { models, search, video };
}
