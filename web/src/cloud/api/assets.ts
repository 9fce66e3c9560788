// Uploads, avatar and bot templates, the knowledge base and the AI provider list.
import { cloudBaseUrl } from '../serviceUrls';
import { fetchOrNoAnswer, type CloudCore } from '../core';
import { fieldOr } from '../normalize';
import { enc, path, query } from '../requestInit';
import type { CloudRecord, UploadResult } from '../types';

/** A multipart upload straight through the transport: no bearer token, no time-out. */
async function uploadFile(file: Blob): Promise<UploadResult> {
  const form = new FormData();
  form.append('file', file);
  const response = await fetchOrNoAnswer(`${cloudBaseUrl}/api/upload/avatar`, { method: 'POST', body: form }, 'upload');
  if (!response.ok) throw new Error('Upload failed');
  return response.json();
}

export const assetsApi = (core: CloudCore) => ({
  uploadAvatar: uploadFile,
  uploadBotAvatar: uploadFile,
  getTeamAvatars: () => core.request<CloudRecord>('/api/upload/team_avatars'),
  getBotAvatars: () => core.request<CloudRecord>('/api/avatar-templates'),
  getBotTemplates: (category?: string) => core.request<CloudRecord>('/api/bot-templates' + query({ category })),
  getBotTemplateCategories: async () =>
    fieldOr<CloudRecord[]>(await core.request('/api/bot-templates/categories'), 'categories', []),
  getKnowledgeCategories: async () =>
    fieldOr<CloudRecord[]>(await core.request('/api/tidaro/knowledge/categories'), 'data', []),
  getKnowledgeDocs: async (category: string) =>
    fieldOr<CloudRecord[]>(await core.request(`/api/tidaro/knowledge?category=${enc(category)}`), 'data', []),
  getKnowledgeDoc: async (category: string, name: string) =>
    fieldOr<CloudRecord | null>(await core.request(path`/api/tidaro/knowledge/${category}/${name}`), 'data', null),
  getAiProviders: async () => fieldOr<CloudRecord[]>(await core.request('/api/ai/providers'), 'providers', []),
  health: () => core.request<CloudRecord>('/health'),
});
