// Settings section "modelconfig": the AI models of the local gateway, the video models and the
// web-search keys, on one scrolling page.
import { ModelsSection } from './ModelsSection';
import { SearchSection } from './SearchSection';
import { useModelConfigPage } from './useModelConfigPage';
import { VideoSection } from './VideoSection';
import '../models.css';
import './page.css';

export function ModelConfigPage() {
  const { models, search, video } = useModelConfigPage();
  return (
    <div className="mc-page" data-testid="model-config-page">
      <ModelsSection list={models} />
      <VideoSection video={video} providerName={models.providerName} providers={models.providers} />
      <SearchSection search={search} />
    </div>
  );
}
