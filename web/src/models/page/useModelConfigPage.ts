// The model page's state. It is read once when the page opens, in order (the cloud's providers and
// the model list, then the search keys, then the video list), and shown in one update, so the page
// renders twice on opening (loading, then loaded) rather than once per answer.
import { useEffect } from 'react';
import { fetchCloudProviders } from '../cloudProviders';
import { readModelRows, readSearchConfig, readVideoConfig } from './pageData';
import { useModelList } from './useModelList';
import { useVideoModels } from './useVideoModels';
import { useWebSearchConfig } from './useWebSearch';

export function useModelConfigPage() {
  const models = useModelList();
  const search = useWebSearchConfig();
  const video = useVideoModels();
  const { show: showModels } = models;
  const { show: showSearch } = search;
  const { show: showVideo } = video;

  useEffect(() => {
    let live = true;
    void (async () => {
      const providers = await fetchCloudProviders();
      const rows = await readModelRows();
      const searchConfig = await readSearchConfig();
      const videoConfig = await readVideoConfig();
      if (!live) return;
      showModels(providers, rows);
      showSearch(searchConfig);
      showVideo(videoConfig);
    })();
    return () => {
      live = false;
    };
  }, [showModels, showSearch, showVideo]);

  return { models, search, video };
}
