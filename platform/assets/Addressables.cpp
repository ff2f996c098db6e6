/*
 * Finds content by key or label through the loaded catalogs and hands it out as asynchronous
 * operations: catalogs, downloads, assets and scenes. A request goes through Merge and KeysFor to
 * Locate, which picks the newest catalog that knows the key; ReadKey then takes the bytes from the
 * content store, a stored bundle or a GET. State is shared by the operations and holds the
 * catalogs, the verified bundles by hash and the running GETs by address. Network callbacks reach
 * State through weak pointers, so they can arrive after the asset system is gone. Work is expected
 * on the main thread; there are no locks.
 */
#include "platform/assets/Addressables.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/assets/SceneInstance.h"
#include "platform/assets/Sha256.h"
#include "platform/assets/WebRequestFetcher.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"

namespace pf {
namespace {

using BundleData = std::map<std::string, std::string>;

// One GET in flight. The fetcher fills it on the main thread; continuations run at the next
// drain after that (or in a blocking wait).
struct FetchSlot {
  std::string url;
  // Weak, because the fetcher holds callbacks that hold this slot; a strong pointer would close a
  // ring and keep both alive.
  std::weak_ptr<HttpFetcher> fetcher;
  // Two flags split the end of a GET: done means the response has arrived, delivered means the
  // continuations have been started. Between the two the slot waits for a posted Deliver or a
  // blocking wait.
  bool done = false;
  HttpResponse response;
  uint64_t received = 0;
  uint64_t total = 0;
  bool delivered = false;
  std::vector<std::function<void(const HttpResponse&)>> continuations;

  // The first result wins. A real response that arrives after a timeout is dropped, so
  // continuations see one response.
  void Complete(HttpResponse r) {
    if (done) return;
    response = std::move(r);
    done = true;
  }
  // Blocks for at most the given time. If there is still no response, or the fetcher no longer
  // exists, the slot completes with "timed out", so a blocking wait always ends with a result.
  void Wait(double seconds) {
    if (done) return;
    if (auto f = fetcher.lock()) {
      f->Wait(url, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)));
    }
    if (!done) {
      HttpResponse r;
      r.error = "timed out";
      Complete(std::move(r));
    }
  }
  // Reached both from the posted call and from a blocking wait, so the second arrival must do
  // nothing. The flag is set before the callbacks run; a callback that calls Then on this slot is
  // therefore served at once instead of being queued in a list nobody reads again.
  void Deliver() {
    if (delivered || !done) return;
    delivered = true;
    auto cs = std::move(continuations);
    continuations.clear();
    for (auto& c : cs) c(response);
  }
  // After delivery the callback runs inside this call. Callers must have their state ready before
  // they attach it.
  void Then(std::function<void(const HttpResponse&)> c) {
    if (delivered) {
      c(response);
      return;
    }
    continuations.push_back(std::move(c));
  }
};

// Cuts the folder and the last extension: "Scenes/Main.unity" gives "Main" and "a/b.c.json" gives
// "b.c".
std::string FileStem(std::string_view key) {
  size_t slash = key.rfind('/');
  std::string_view f = slash == std::string_view::npos ? key : key.substr(slash + 1);
  size_t dot = f.rfind('.');
  return std::string(dot == std::string_view::npos ? f : f.substr(0, dot));
}

// Where a key's bytes come from.
struct Source {
  std::string key;
  // When false, the bundle member is unused and the bytes are read from the content store under
  // the key itself.
  bool inBundle = false;
  CatalogBundle bundle;  // with the rewritten location
};

}  // namespace

// Derives from enable_shared_from_this so that ReadKey can give its callbacks a weak pointer to
// the State.
struct Addressables::State : std::enable_shared_from_this<Addressables::State> {
  // Not owned. Scheduled steps capture this pointer directly, so the store has to outlive them as
  // well as the State.
  ContentStore* store = nullptr;
  std::shared_ptr<HttpFetcher> fetcher;
  IdTransform transform;
  std::string streamingAssets = "StreamingAssets";
  std::vector<std::shared_ptr<ContentCatalog>> catalogs;  // load order
  // Keyed by content hash, so an updated catalog that lists the same bundle at another address
  // needs no new download. Entries are kept as long as the State lives.
  std::map<std::string, std::shared_ptr<const BundleData>> downloaded;  // by sha256
  // Weak entries: a slot lives through its callbacks and waiters. An expired entry stays in the
  // map until the next Fetch of that address replaces it.
  std::map<std::string, std::weak_ptr<FetchSlot>> inflight;            // by URL

  const std::shared_ptr<HttpFetcher>& Fetcher() {
    if (!fetcher) fetcher = std::make_shared<WebRequestFetcher>();
    return fetcher;
  }

  std::string Rewrite(const ResourceLocation& loc) const {
    if (!transform) return loc.InternalId;
    // A rewrite that throws a standard exception is logged and the location is used as it stands,
    // so a bad transform does not stop loading.
    try {
      return transform(loc);
    } catch (const std::exception& e) {
      Log::Error(Cat("[Addressables] Location rewrite of ", loc.InternalId, " threw: ", e.what()));
      return loc.InternalId;
    }
  }

  std::shared_ptr<FetchSlot> Fetch(const std::string& url) {
    if (auto it = inflight.find(url); it != inflight.end()) {
      if (auto slot = it->second.lock()) {
        // Requests for an address share a slot until it is delivered. After that a new GET is
        // made, which lets a failed download be tried again and lets an update read a catalog
        // afresh after the check.
        if (!slot->delivered) return slot;
      }
    }
    auto slot = std::make_shared<FetchSlot>();
    slot->url = url;
    inflight[url] = slot;
    if (!HttpFetcher::IsAllowedUrl(url)) {
      Log::Error(Cat("[Addressables] Refused location (plain http only to loopback): ", url));
      HttpResponse r;
      r.error = "URL refused";
      slot->Complete(std::move(r));
      // A refused address takes the same path as a real answer: completed now, delivered later.
      // The caller can thus attach its waiter and continuation first.
      MainThread::Post([slot] { slot->Deliver(); });
      return slot;
    }
    slot->fetcher = Fetcher();
    // The callbacks hold the slot strongly, so it survives until the fetcher lets go of them even
    // when the operation that asked has been dropped.
    Fetcher()->Get(
        url,
        [slot](uint64_t now, uint64_t total) {
          slot->received = now;
          slot->total = total;
        },
        [slot](HttpResponse r) {
          slot->Complete(std::move(r));
          MainThread::Post([slot] { slot->Deliver(); });
        });
    return slot;
  }

  // Makes op wait on slots for WaitForCompletion.
  static void WaitOn(const std::shared_ptr<AsyncOperation>& op, std::vector<std::shared_ptr<FetchSlot>> slots) {
    // Slots are waited for one after another, each with its own limit of kWaitSeconds. Deliver is
    // called here because the posted call can not run while the main thread is blocked; when that
    // call comes later it finds the slot delivered and does nothing.
    op->SetWaiter([slots] {
      for (auto& s : slots) {
        s->Wait(kWaitSeconds);
        s->Deliver();
      }
    });
  }

  // Reads a catalog or other text from a content key or URL; `done` runs on the main thread.
  void ReadLocation(const std::shared_ptr<AsyncOperation>& op, const std::string& location,
                    std::function<void(std::optional<std::string>, std::string error)> done) {
    ResourceLocation loc{location, location, false};
    // Rewritten before the test for a URL, so a transform can send a shipped path to a server or a
    // remote address to a local file.
    std::string id = Rewrite(loc);
    if (HttpFetcher::IsUrl(id)) {
      auto slot = Fetch(id);
      WaitOn(op, {slot});
      slot->Then([done, id](const HttpResponse& r) {
        if (!r.ok) {
          done(std::nullopt, Cat(id, ": ", r.error));
        } else {
          done(r.body, {});
        }
      });
      return;
    }
    ContentStore* s = store;
    op->ScheduleStep([s, id, done] {
      auto text = s->ReadText(id);
      if (!text) {
        done(std::nullopt, Cat(id, ": not found"));
      } else {
        done(std::move(*text), {});
      }
    });
  }

  // A catalog with a known id takes the old one's position and thereby its priority. A new id goes
  // to the end, where Locate looks first.
  void AddCatalog(std::shared_ptr<ContentCatalog> cat) {
    for (auto& c : catalogs) {
      if (c->Id() == cat->Id()) {
        c = std::move(cat);
        return;
      }
    }
    catalogs.push_back(std::move(cat));
  }

  // Searches from the catalog loaded last to the first, so later catalogs override earlier ones
  // for the same key.
  std::optional<Source> Locate(std::string_view key) const {
    for (auto it = catalogs.rbegin(); it != catalogs.rend(); ++it) {
      const CatalogEntry* e = (*it)->Find(key, *store);
      if (!e) continue;
      Source s;
      s.key = std::string(key);
      if (!e->bundle.empty()) {
        const CatalogBundle* b = (*it)->Bundle(e->bundle);
        // An entry that names a bundle its own catalog does not list is passed over; an older
        // catalog or the store may still supply the key.
        if (!b) continue;
        s.inBundle = true;
        s.bundle = *b;
        // The rewrite happens on each lookup, so a changed transform applies to the next request.
        // The catalog keeps the original location.
        s.bundle.location = Rewrite(ResourceLocation{b->location, b->name, true});
      }
      return s;
    }
    // Content that no catalog lists can still be used by its plain key. The key's form is checked
    // before the store is asked.
    if (ContentStore::IsValidKey(key) && store->Exists(key)) return Source{std::string(key), false, {}};
    return std::nullopt;
  }

  std::vector<std::string> KeysFor(std::string_view keyOrLabel) const {
    // A text that is itself a key stands for that key alone, even if a label has the same name.
    // Otherwise the label's keys are gathered over the catalogs, newest first, without repeats.
    if (Locate(keyOrLabel)) return {std::string(keyOrLabel)};
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (auto it = catalogs.rbegin(); it != catalogs.rend(); ++it) {
      for (auto& k : (*it)->KeysWithLabel(keyOrLabel, *store)) {
        if (seen.insert(k).second) keys.push_back(std::move(k));
      }
    }
    return keys;
  }

  // Combines what each key or label resolves to. With {a, b} and {b, c}, None and UseFirst give a,
  // b; Union gives a, b, c; Intersection gives b. UseFirst takes the first set that is not empty,
  // so an unknown leading key is passed over, while in an Intersection it leaves nothing.
  std::vector<std::string> Merge(const std::vector<std::string>& keys, MergeMode mode) const {
    std::vector<std::vector<std::string>> sets;
    for (auto& k : keys) sets.push_back(KeysFor(k));
    std::vector<std::string> out;
    std::set<std::string> seen;
    switch (mode) {
      case MergeMode::None:
      case MergeMode::UseFirst:
        for (auto& s : sets) {
          if (!s.empty()) return s;
        }
        return {};
      case MergeMode::Union:
        for (auto& s : sets) {
          for (auto& k : s) {
            if (seen.insert(k).second) out.push_back(k);
          }
        }
        return out;
      case MergeMode::Intersection:
        // Needed before sets[0] and begin() + 1 below, which are invalid on an empty list.
        if (sets.empty()) return {};
        for (auto& k : sets[0]) {
          bool all = std::all_of(sets.begin() + 1, sets.end(), [&](const std::vector<std::string>& s) {
            return std::find(s.begin(), s.end(), k) != s.end();
          });
          if (all && seen.insert(k).second) out.push_back(k);
        }
        return out;
    }
    return out;
  }

  // Remote bundles of the keys that are not downloaded yet, each once.
  std::vector<CatalogBundle> MissingBundles(const std::vector<std::string>& keys) const {
    std::vector<CatalogBundle> out;
    std::set<std::string> seen;
    for (auto& k : keys) {
      auto s = Locate(k);
      // Unknown keys, loose files and bundles whose rewritten location is not a URL need no
      // download and are left out.
      if (!s || !s->inBundle || !HttpFetcher::IsUrl(s->bundle.location)) continue;
      // Bundles that were already verified drop out here; this is what brings the download size to
      // 0 after a download.
      if (downloaded.count(s->bundle.sha256)) continue;
      if (seen.insert(s->bundle.location).second) out.push_back(s->bundle);
    }
    return out;
  }

  // Verifies a downloaded bundle; stores it when it matches. Error text when not.
  std::string Accept(const CatalogBundle& b, const HttpResponse& r) {
    if (!r.ok) return Cat("Can not download bundle '", b.name, "' from ", b.location, ": ", r.error);
    // The hash is compared before the text is parsed, so a damaged or wrong body never reaches the
    // parser or the downloaded map.
    if (!Sha256::Matches(r.body, b.sha256)) {
      return Cat("Bundle '", b.name, "' from ", b.location, " does not match its catalog hash (expected ",
                 b.sha256, ", got ", Sha256::Hex(r.body), ")");
    }
    auto data = ContentCatalog::ParseBundle(r.body, b.location);
    if (!data) return Cat("Bundle '", b.name, "' is malformed");
    downloaded[b.sha256] = std::make_shared<const BundleData>(std::move(*data));
    return {};
  }

  // Bytes of a key, on the main thread (`done` may run at once or later).
  void ReadKey(const std::shared_ptr<AsyncOperation>& op, const std::string& key,
               std::function<void(std::optional<std::string>, std::string error)> done) {
    // Chooses one of five ways: unknown key, loose file, bundle in the store, bundle already
    // downloaded, or a GET. The first four answer through a scheduled step, the last through the
    // slot's continuation.
    auto src = Locate(key);
    if (!src) {
      op->ScheduleStep([key, done] { done(std::nullopt, Cat("Invalid key: ", key)); });
      return;
    }
    ContentStore* s = store;
    if (!src->inBundle) {
      op->ScheduleStep([s, key, done] {
        auto text = s->ReadText(key);
        if (!text) {
          done(std::nullopt, Cat("Can not read ", key));
        } else {
          done(std::move(*text), {});
        }
      });
      return;
    }
    const CatalogBundle b = src->bundle;
    auto fromBundle = [key](const BundleData& data) -> std::optional<std::string> {
      auto it = data.find(key);
      if (it == data.end()) return std::nullopt;
      return it->second;
    };
    if (!HttpFetcher::IsUrl(b.location)) {
      // A bundle in the store is read and parsed again for each key; its contents are not put into
      // downloaded, which holds network bundles only.
      op->ScheduleStep([s, b, key, done, fromBundle] {
        if (!ContentStore::IsValidKey(b.location)) {
          done(std::nullopt, Cat("Bad bundle location ", b.location));
          return;
        }
        auto text = s->ReadText(b.location);
        auto data = text ? ContentCatalog::ParseBundle(*text, b.location) : std::nullopt;
        auto bytes = data ? fromBundle(*data) : std::nullopt;
        if (!bytes) {
          done(std::nullopt, Cat("Bundle ", b.location, " has no ", key));
        } else {
          done(std::move(*bytes), {});
        }
      });
      return;
    }
    if (auto it = downloaded.find(b.sha256); it != downloaded.end()) {
      // The copied shared pointer keeps the bundle's data alive until the step has run.
      auto data = it->second;
      op->ScheduleStep([data, key, done, fromBundle] {
        auto bytes = fromBundle(*data);
        if (!bytes) {
          done(std::nullopt, Cat("Bundle has no ", key));
        } else {
          done(std::move(*bytes), {});
        }
      });
      return;
    }
    // Several keys of one bundle requested together share this slot, so the bundle is fetched
    // once.
    auto slot = Fetch(b.location);
    WaitOn(op, {slot});
    std::weak_ptr<State> weak = weak_from_this();
    slot->Then([weak, b, key, done, fromBundle](const HttpResponse& r) {
      auto self = weak.lock();
      if (!self) {
        // The callback is still told, so the operation that waits for it fails instead of staying
        // open.
        done(std::nullopt, "asset system gone");
        return;
      }
      std::string error;
      // Another continuation of the same slot may have stored the bundle already; then the
      // response is not verified a second time.
      if (auto it = self->downloaded.find(b.sha256); it == self->downloaded.end()) error = self->Accept(b, r);
      if (error.empty()) {
        // The entry exists at this point: either it was found above or Accept has just stored it.
        auto bytes = fromBundle(*self->downloaded[b.sha256]);
        if (bytes) {
          done(std::move(*bytes), {});
          return;
        }
        error = Cat("Bundle '", b.name, "' has no ", key);
      }
      Log::Error(Cat("[Addressables] ", error));
      // Last resort when the download fails, the hash does not match or the bundle lacks the key:
      // the copy in the content store under the same key. The result may then be older than the
      // catalog describes, but the request succeeds with a warning.
      auto shipped = self->store->Exists(key) ? self->store->ReadText(key) : std::nullopt;
      if (shipped) {
        Log::Warning(Cat("[Addressables] Using the shipped ", key));
        done(std::move(*shipped), {});
      } else {
        done(std::nullopt, error);
      }
    });
  }
};

// Passes no fetcher; State creates the default one at the first allowed GET.
Addressables::Addressables(ContentStore& store) : Addressables(store, nullptr) {}

Addressables::Addressables(ContentStore& store, std::shared_ptr<HttpFetcher> fetcher)
    : state_(std::make_shared<State>()) {
  state_->store = &store;
  state_->fetcher = std::move(fetcher);
}

Addressables::~Addressables() = default;

Addressables& Addressables::Shared() {
  // Allocated once and not deleted, so it stays usable while other static objects are destroyed at
  // exit.
  static Addressables* a = new Addressables(ContentStore::Shared());
  return *a;
}

ContentStore& Addressables::content() const { return *state_->store; }

// Applies to GETs started from now on. Passing null brings the default fetcher back at its next
// use.
void Addressables::SetFetcher(std::shared_ptr<HttpFetcher> fetcher) { state_->fetcher = std::move(fetcher); }

const std::string& Addressables::StreamingAssetsPath() const { return state_->streamingAssets; }

// Drops trailing slashes so that callers can append "/" and a name: "Data//" becomes "Data", and a
// lone "/" becomes empty.
void Addressables::SetStreamingAssetsPath(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  state_->streamingAssets = std::move(folder);
}

void Addressables::SetInternalIdTransform(IdTransform transform) { state_->transform = std::move(transform); }

std::string Addressables::ResolveInternalId(const ResourceLocation& location) const {
  return state_->Rewrite(location);
}

AsyncOperationHandle Addressables::InitializeAsync() {
  auto op = std::make_shared<AsyncOperation>("Initialize");
  // A store without this file is a valid setup: initialisation succeeds with no catalog loaded.
  if (!state_->store->Exists("catalog.json")) {
    // The step gets a plain pointer to its own operation, so it adds no share in the operation's
    // lifetime.
    op->ScheduleStep([o = op.get()] { o->Succeed(true); });
    return AsyncOperationHandle(op);
  }
  auto inner = LoadContentCatalogAsync("catalog.json");
  // This operation has no work of its own, so a blocking wait is passed on to the catalog load,
  // whose completion finishes it.
  op->SetWaiter([inner] { inner.WaitForCompletion(); });
  inner.OnCompleted([op](const AsyncOperationHandle& h) {
    if (h.Succeeded()) {
      op->Succeed(true);
    } else {
      op->Fail(h.Error(), false);
    }
  });
  return AsyncOperationHandle(op);
}

AsyncOperationHandle Addressables::LoadContentCatalogAsync(std::string location) {
  auto op = std::make_shared<AsyncOperation>(Cat("LoadContentCatalog ", location));
  std::weak_ptr<State> weak = state_;
  std::weak_ptr<AsyncOperation> wop = op;
  state_->ReadLocation(op, location, [weak, wop, location](std::optional<std::string> text, std::string error) {
    auto op = wop.lock();
    auto self = weak.lock();
    // If the operation no longer exists when the text arrives, the catalog is not added.
    if (!op) return;
    if (!self) return op->Fail("asset system gone");
    if (!text) {
      Log::Error(Cat("[Addressables.LoadContentCatalogAsync] ", error));
      return op->Fail(error);
    }
    auto cat = ContentCatalog::Parse(*text, location);
    if (!cat) return op->Fail(Cat("Malformed catalog ", location));
    std::string id = cat->Id();
    self->AddCatalog(std::move(cat));
    // The result is the id written in the catalog, not its location; UpdateCatalogs expects such
    // ids.
    op->Succeed(id);
  });
  return AsyncOperationHandle(op);
}

AsyncOperationHandle Addressables::CheckForCatalogUpdates() {
  auto op = std::make_shared<AsyncOperation>("CheckForCatalogUpdates");
  struct Progress {
    int left = 0;
    std::vector<std::pair<size_t, std::string>> changed;  // catalog index, id
    std::string error;
  };
  auto progress = std::make_shared<Progress>();
  // Shared copies of the catalogs to check, so a load that changes the list meanwhile does not
  // disturb the reads. Catalogs without an update location are not asked about.
  std::vector<std::shared_ptr<ContentCatalog>> cats;
  for (auto& c : state_->catalogs) {
    if (!c->UpdateLocation().empty()) cats.push_back(c);
  }
  if (cats.empty()) {
    op->ScheduleStep([o = op.get()] { o->Succeed(std::vector<std::string>{}); });
    return AsyncOperationHandle(op);
  }
  // Set to the full count before the first read starts, so an early answer can not take it to zero
  // while others are still to be started.
  progress->left = static_cast<int>(cats.size());
  std::vector<std::function<void()>> waiters;
  for (size_t i = 0; i < cats.size(); ++i) {
    auto cat = cats[i];
    std::weak_ptr<AsyncOperation> wop = op;
    // Each read gets its own sub-operation so its wait and step stay separate.
    auto sub = std::make_shared<AsyncOperation>(Cat("CheckCatalog ", cat->Id()));
    waiters.push_back([sub] { sub->WaitForCompletion(); });
    state_->ReadLocation(sub, cat->UpdateLocation(),
                         [wop, sub, progress, cat, i](std::optional<std::string> text, std::string error) {
                           if (!text) {
                             if (progress->error.empty()) progress->error = error;
                           } else if (auto fresh = ContentCatalog::Parse(*text, cat->UpdateLocation())) {
                             // Any difference counts as an update, a lower version included; the
                             // versions are not ordered.
                             if (fresh->Version() != cat->Version()) progress->changed.emplace_back(i, cat->Id());
                           } else if (progress->error.empty()) {
                             progress->error = Cat("Malformed catalog ", cat->UpdateLocation());
                           }
                           // Marks just this read as finished, even when it failed, so that
                           // waiters move on. The failure itself is carried in progress->error.
                           sub->Succeed(true);
                           if (--progress->left > 0) return;
                           auto op = wop.lock();
                           if (!op) return;
                           // One failed read fails the whole check, and the result is an empty
                           // list even if other catalogs have changed.
                           if (!progress->error.empty()) {
                             Log::Error(Cat("[Addressables.CheckForCatalogUpdates] ", progress->error));
                             return op->Fail(progress->error, std::vector<std::string>{});
                           }
                           // Answers come in any order. Sorting by catalog index restores load
                           // order: (2, "c") followed by (0, "a") gives "a", "c".
                           std::sort(progress->changed.begin(), progress->changed.end());
                           std::vector<std::string> ids;
                           for (auto& [index, id] : progress->changed) ids.push_back(id);
                           op->Succeed(std::move(ids));
                         });
  }
  op->SetWaiter([waiters] {
    for (auto& w : waiters) w();
  });
  return AsyncOperationHandle(op);
}

AsyncOperationHandle Addressables::UpdateCatalogs(std::vector<std::string> catalogIds) {
  auto op = std::make_shared<AsyncOperation>("UpdateCatalogs");
  struct Progress {
    int left = 0;
    std::vector<std::string> updated;
    std::string error;
  };
  auto progress = std::make_shared<Progress>();
  std::vector<std::shared_ptr<ContentCatalog>> cats;
  for (auto& id : catalogIds) {
    auto it = std::find_if(state_->catalogs.begin(), state_->catalogs.end(),
                           [&](const std::shared_ptr<ContentCatalog>& c) { return c->Id() == id; });
    if (it == state_->catalogs.end() || (*it)->UpdateLocation().empty()) {
      // An unknown id, or a catalog without an update location, does not stop the others from
      // being updated, but the operation as a whole will end as failed.
      progress->error = Cat("No catalog to update: ", id);
      continue;
    }
    cats.push_back(*it);
  }
  if (cats.empty()) {
    std::string error = progress->error;
    op->ScheduleStep([o = op.get(), error] {
      if (error.empty()) return o->Succeed(std::vector<std::string>{});
      o->Fail(error, std::vector<std::string>{});
    });
    return AsyncOperationHandle(op);
  }
  progress->left = static_cast<int>(cats.size());
  std::vector<std::function<void()>> waiters;
  std::weak_ptr<State> weak = state_;
  for (auto& cat : cats) {
    std::weak_ptr<AsyncOperation> wop = op;
    auto sub = std::make_shared<AsyncOperation>(Cat("UpdateCatalog ", cat->Id()));
    waiters.push_back([sub] { sub->WaitForCompletion(); });
    state_->ReadLocation(sub, cat->UpdateLocation(),
                         [weak, wop, sub, progress, cat](std::optional<std::string> text, std::string error) {
                           auto self = weak.lock();
                           auto fresh = text ? ContentCatalog::Parse(*text, cat->UpdateLocation()) : nullptr;
                           if (!text) {
                             if (progress->error.empty()) progress->error = error;
                           } else if (!fresh) {
                             if (progress->error.empty()) progress->error = Cat("Malformed catalog ", cat->UpdateLocation());
                           } else if (self) {
                             std::string id = cat->Id();
                             for (auto& c : self->catalogs) {
                               // Swaps the new catalog in at the old one's position, so its
                               // priority stays. The match is by pointer, not by id: a catalog
                               // that another load replaced in the meantime is left alone.
                               if (c == cat) c = fresh;
                             }
                             progress->updated.push_back(id);
                           }
                           sub->Succeed(true);
                           if (--progress->left > 0) return;
                           auto op = wop.lock();
                           if (!op) return;
                           if (!progress->error.empty()) {
                             Log::Error(Cat("[Addressables.UpdateCatalogs] ", progress->error));
                             // A failure still carries the ids updated so far; those catalogs stay
                             // in use and are not rolled back.
                             return op->Fail(progress->error, progress->updated);
                           }
                           op->Succeed(progress->updated);
                         });
  }
  op->SetWaiter([waiters] {
    for (auto& w : waiters) w();
  });
  return AsyncOperationHandle(op);
}

AsyncOperationHandle Addressables::GetDownloadSizeAsync(std::vector<std::string> keys) {
  auto op = std::make_shared<AsyncOperation>("GetDownloadSize");
  int64_t size = 0;
  // Adds up the sizes declared in the catalogs, each bundle once: two keys in the same 8 MiB
  // bundle cost 8 MiB. The answer is ready when the call returns, without any request.
  for (auto& b : state_->MissingBundles(state_->Merge(keys, MergeMode::Union))) size += b.size;
  op->Succeed(size);
  return AsyncOperationHandle(op);
}

AsyncOperationHandle Addressables::DownloadDependenciesAsync(std::vector<std::string> keys, MergeMode mode) {
  auto op = std::make_shared<AsyncOperation>("DownloadDependencies");
  auto bundles = state_->MissingBundles(state_->Merge(keys, mode));
  if (bundles.empty()) {
    // Nothing to fetch counts as success, also when the keys resolve to nothing.
    op->ScheduleStep([o = op.get()] { o->Succeed(true); });
    return AsyncOperationHandle(op);
  }
  struct Progress {
    int left = 0;
    std::string error;
  };
  auto progress = std::make_shared<Progress>();
  progress->left = static_cast<int>(bundles.size());
  std::vector<std::shared_ptr<FetchSlot>> slots;
  uint64_t expected = 0;
  // A negative size in a catalog counts as 0, since the cast to unsigned would turn it into a huge
  // number.
  for (auto& b : bundles) expected += static_cast<uint64_t>(std::max<int64_t>(b.size, 0));
  std::weak_ptr<State> weak = state_;
  std::weak_ptr<AsyncOperation> wop = op;
  for (auto& b : bundles) {
    auto slot = state_->Fetch(b.location);
    slots.push_back(slot);
    slot->Then([weak, wop, progress, b](const HttpResponse& r) {
      auto self = weak.lock();
      // An asset load that shares this slot may have stored the bundle already, in which case it
      // is not verified again.
      std::string error = self ? (self->downloaded.count(b.sha256) ? std::string() : self->Accept(b, r))
                               : std::string("asset system gone");
      if (!error.empty()) {
        Log::Error(Cat("[Addressables.DownloadDependenciesAsync] ", error));
        if (progress->error.empty()) progress->error = error;
      }
      // A failed bundle does not cut the others short. Those that pass stay stored, so a second
      // attempt fetches just the rest.
      if (--progress->left > 0) return;
      auto op = wop.lock();
      if (!op) return;
      if (!progress->error.empty()) return op->Fail(progress->error, false);
      op->Succeed(true);
    });
  }
  State::WaitOn(op, slots);
  op->SetProgress([slots, expected] {
    uint64_t got = 0, total = 0;
    for (auto& s : slots) {
      got += s->received;
      total += s->total;
    }
    // Slots that have not reported yet have a total of 0, so the declared sizes hold the fraction
    // down. With two 4 MiB bundles, the first at 2 of 4 MiB, this gives 2 / max(8, 4) = 0.25 and
    // not 0.5.
    uint64_t denominator = std::max(expected, total);
    return denominator == 0 ? 0.0f : static_cast<float>(static_cast<double>(got) / static_cast<double>(denominator));
  });
  return AsyncOperationHandle(op);
}

AsyncOperationHandle Addressables::LoadAssetAsync(std::string key, const AssetType& type) {
  auto op = std::make_shared<AsyncOperation>(Cat("LoadAsset ", key, " as ", type.FullName()));
  if (!ContentStore::CheckKey(key, "Addressables.LoadAssetAsync")) {
    // The failure comes through a step, after the caller has its handle. Its result is an empty
    // reference of the usual type, so readers can ask for Ref<Object> in both cases.
    op->ScheduleStep([o = op.get(), key] { o->Fail(Cat("Invalid key: ", key), Ref<Object>()); });
    return AsyncOperationHandle(op);
  }
  // Kept as a pointer until the bytes arrive, so the type object has to outlive the load.
  const AssetType* t = &type;
  std::weak_ptr<AsyncOperation> wop = op;
  state_->ReadKey(op, key, [wop, key, t](std::optional<std::string> bytes, std::string error) {
    auto op = wop.lock();
    if (!op) return;
    if (!bytes) return op->Fail(error, Ref<Object>());
    auto asset = t->Load(key, std::move(*bytes));
    if (!asset) return op->Fail(Cat("Can not load ", key, " as ", t->FullName()), Ref<Object>());
    // The reference is taken before ownership moves to the operation. The result only refers to
    // the asset; the operation owns it.
    Ref<Object> ref(asset.get());
    op->Own(std::move(asset));
    op->Succeed(ref);
  });
  return AsyncOperationHandle(op);
}

AsyncOperationHandle Addressables::LoadAssetsAsync(std::vector<std::string> keys,
                                                   std::function<void(Object*)> perItem, MergeMode mode,
                                                   const AssetType& type) {
  auto op = std::make_shared<AsyncOperation>("LoadAssets");
  auto resolved = state_->Merge(keys, mode);
  if (resolved.empty()) {
    std::string what;
    for (auto& k : keys) what += (what.empty() ? "" : ", ") + k;
    op->ScheduleStep([o = op.get(), what] { o->Fail(Cat("No assets for ", what), std::vector<Ref<Object>>{}); });
    return AsyncOperationHandle(op);
  }
  struct Group {
    std::vector<AsyncOperationHandle> parts;
    int left = 0;
    std::string error;
  };
  auto group = std::make_shared<Group>();
  // Counted, and the list of parts filled, before any completion is attached: a part may already
  // be finished, and the last completion reads the whole list.
  group->left = static_cast<int>(resolved.size());
  for (auto& k : resolved) group->parts.push_back(LoadAssetAsync(k, type));
  std::weak_ptr<AsyncOperation> wop = op;
  for (auto& part : group->parts) {
    part.OnCompleted([wop, group, perItem](const AsyncOperationHandle& h) {
      if (h.Succeeded()) {
        // Runs as each asset finishes, so items come in completion order, while the result list
        // below follows the order of the resolved keys. A standard exception from the callback is
        // logged and does not stop the group.
        if (perItem) {
          try {
            perItem(h.Asset());
          } catch (const std::exception& e) {
            Log::Error(Cat("[Addressables.LoadAssetsAsync] Item callback threw: ", e.what()));
          }
        }
      } else if (group->error.empty()) {
        group->error = h.Error();
      }
      if (--group->left > 0) return;
      auto op = wop.lock();
      if (!op) return;
      std::vector<Ref<Object>> assets;
      // A failed part puts its empty reference into the list, so positions still match the keys
      // even when the group fails.
      for (auto& p : group->parts) assets.push_back(p.ResultAs<Ref<Object>>());
      if (!group->error.empty()) return op->Fail(group->error, assets);
      op->Succeed(assets);
    });
  }
  op->SetWaiter([group] {
    // Works on a copy, because a callback that runs during the wait may release the group and
    // clear its list.
    auto parts = group->parts;
    for (auto& p : parts) p.WaitForCompletion();
  });
  op->SetOnRelease([group](AsyncOperation&) {
    // The assets belong to the part operations, so releasing the group has to release each of
    // them.
    for (auto& p : group->parts) p.operation()->Release();
    group->parts.clear();
  });
  return AsyncOperationHandle(op);
}

AsyncOperationHandle Addressables::LoadSceneAsync(std::string key, LoadSceneMode mode, bool activateOnLoad,
                                                  int priority) {
  auto op = std::make_shared<AsyncOperation>(Cat("LoadScene ", key, " priority ", priority));
  if (!ContentStore::CheckKey(key, "Addressables.LoadSceneAsync")) {
    op->ScheduleStep([o = op.get(), key] { o->Fail(Cat("Invalid key: ", key), SceneInstance()); });
    return AsyncOperationHandle(op);
  }
  std::weak_ptr<AsyncOperation> wop = op;
  state_->ReadKey(op, key, [wop, key, mode, activateOnLoad](std::optional<std::string> bytes, std::string error) {
    auto op = wop.lock();
    if (!op) return;
    if (!bytes) return op->Fail(error, SceneInstance());
    World* world = World::Current();
    if (!world) return op->Fail("No world to load a scene into", SceneInstance());
    // Parsing without exceptions: malformed text gives a discarded value, which the next line
    // tests.
    auto doc = nlohmann::json::parse(*bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      Log::Error(Cat("[Addressables.LoadSceneAsync] Malformed scene: ", key));
      return op->Fail(Cat("Malformed scene ", key), SceneInstance());
    }
    std::string name = FileStem(key);
    // A name in the document goes before the file name; "Scenes/Main.unity" without one becomes
    // "Main".
    if (auto n = doc.find("name"); n != doc.end() && n->is_string()) name = n->get<std::string>();
    std::vector<std::unique_ptr<Node>> templates;
    if (auto roots = doc.find("roots"); roots != doc.end() && roots->is_array()) {
      for (const auto& r : *roots) {
        auto t = PrefabLoader::FromJson(r, key);
        if (t) templates.push_back(std::move(t));
      }
    }
    Scene* previous = world->activeScene();
    Scene* scene = world->CreateScene(name, key);
    if (!scene) return op->Fail(Cat("Can not create scene ", name), SceneInstance());
    // The new scene is the active one while its roots are created without a parent. An additive
    // load gives the place back to the previous scene further down.
    world->SetActiveScene(scene);
    std::vector<std::pair<Ref<Node>, bool>> held;
    for (auto& t : templates) {
      bool active = t->activeSelf();
      // Switched off before copying, so the copy is created inactive. The state it should have is
      // remembered in held and restored at activation.
      if (!activateOnLoad) t->SetActive(false);
      Node* copy = Instantiate(*t, nullptr);
      if (!copy) continue;
      // Gives the copy the template's own name, whatever name Instantiate chose.
      copy->SetName(t->name());
      if (!activateOnLoad) held.emplace_back(Ref<Node>(copy), active);
    }
    if (mode == LoadSceneMode::Single) {
      // Collected first and unloaded afterwards, since unloading while counting through the
      // world's scenes would shift the indexes.
      std::vector<Scene*> others;
      for (int i = 0; i < world->sceneCount(); ++i) {
        if (world->GetSceneAt(i) != scene) others.push_back(world->GetSceneAt(i));
      }
      for (Scene* s : others) world->UnloadScene(s);
    } else if (previous && previous != scene) {
      world->SetActiveScene(previous);
    }
    SceneInstance instance(world, scene->handle(), key);
    if (!activateOnLoad) instance.HoldForActivation(std::move(held));
    op->Succeed(instance);
  });
  // Releasing the handle unloads the scene. The cast gives null when the result holds no
  // SceneInstance, and a scene that is already gone is skipped.
  op->SetOnRelease([](AsyncOperation& self) {
    const auto* inst = std::any_cast<SceneInstance>(&self.result());
    if (!inst) return;
    if (Scene* s = inst->scene()) inst->world()->UnloadScene(s);
  });
  return AsyncOperationHandle(op);
}

AsyncOperationHandle Addressables::UnloadSceneAsync(AsyncOperationHandle sceneHandle, bool releaseHandle) {
  auto op = std::make_shared<AsyncOperation>(Cat("UnloadScene ", sceneHandle.DebugName()));
  op->ScheduleStep([o = op.get(), sceneHandle, releaseHandle] {
    if (!sceneHandle.IsValid()) return o->Fail("Invalid scene handle", false);
    // A copy of the instance, so its path can still be named in the error below after the handle
    // has been released.
    auto inst = sceneHandle.ResultAs<SceneInstance>();
    Scene* s = inst.scene();
    bool ok = s && inst.world()->UnloadScene(s);
    // The handle is released whether or not the unload worked, so the caller must not use it again
    // when releaseHandle is set.
    if (releaseHandle) sceneHandle.operation()->Release();
    if (!ok) return o->Fail(Cat("Scene ", inst.path(), " is not loaded or can not be unloaded"), false);
    o->Succeed(true);
  });
  return AsyncOperationHandle(op);
}

void Addressables::Release(const AsyncOperationHandle& handle) {
  if (!handle.IsValid()) return;
  handle.operation()->Release();
}

// True for a catalog key that can be located or a file in the store, without any download; a label
// alone gives false.
bool Addressables::Exists(std::string_view key) const { return state_->Locate(key).has_value(); }

std::vector<std::string> Addressables::KeysFor(std::string_view keyOrLabel) const {
  return state_->KeysFor(keyOrLabel);
}

std::vector<std::string> Addressables::CatalogIds() const {
  std::vector<std::string> ids;
  for (auto& c : state_->catalogs) ids.push_back(c->Id());
  return ids;
}

// The caller shares ownership, so the catalog stays valid after an update replaces it, but then
// shows the old version. Null for an unknown id.
std::shared_ptr<const ContentCatalog> Addressables::Catalog(std::string_view id) const {
  for (auto& c : state_->catalogs) {
    if (c->Id() == id) return c;
  }
  return nullptr;
}

}  // namespace pf
