/*
 * Simulates two ad networks in the process, so that the game's ad code runs without a real one.
 * Loads, shows and closes on the primary client become jobs that wait until Settle hands them to a
 * worker thread; a job settles the ad's state under the state lock and raises events after
 * releasing it. The secondary client has no thread: a show that ends or cannot start stores its
 * result, and Dispatch calls the handler later. OnPoll runs Settle, then Dispatch, then the timer
 * that ends shown ads. Where both locks are needed, delivery is taken before state.
 */
#include "engine/platform/ad_network.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace engine::ads {

namespace detail {

// Where a simulated primary network raises its events: at once on the calling thread, or on a
// worker thread, where queued jobs wait for Settle() so that the owner decides when events come.
// Every job runs under the delivery lock, which Destroy and ClearEvents also take: once they
// return, no handler of that ad is running. The lock is recursive so that a handler may destroy
// its own ad from inside its event.
class AdThread {
 public:
  explicit AdThread(bool threaded) : threaded_(threaded) {
    // Started in the body, not the initialiser list, so the mutexes, queues and flags that Run
    // uses are already built.
    if (threaded_) worker_ = std::thread([this] { Run(); });
  }
  ~AdThread() { Stop(); }
  AdThread(const AdThread&) = delete;
  AdThread& operator=(const AdThread&) = delete;

  // Without a worker the job runs before Queue returns, so a handler that asks for something else
  // gets the answer nested inside its own call. With a worker the job only joins pending_, and
  // after Stop it is dropped silently.
  void Queue(std::function<void()> job) {
    if (!threaded_) {
      Deliver(job);
      return;
    }
    std::lock_guard lock(queue_mutex_);
    if (!stopping_) pending_.push_back(std::move(job));
  }

  // Handles one batch: jobs that handlers queue meanwhile land in pending_ and wait for the next
  // call, so a handler that reloads its ad every time cannot keep this one from returning. Must
  // not be called from a handler on the worker, since busy_ stays true until that handler returns,
  // nor with the delivery or state lock held, since the jobs need both.
  void Settle() {
    if (!threaded_) return;
    std::unique_lock lock(queue_mutex_);
    if (stopping_ || pending_.empty()) return;
    for (auto& job : pending_) queue_.push_back(std::move(job));
    pending_.clear();
    work_cv_.notify_one();
    // An empty queue is not enough: with one job, the worker pops it and leaves queue_ empty while
    // the handler still runs, and busy_ covers that gap. The wait releases the queue lock, so
    // handlers can call Queue.
    idle_cv_.wait(lock, [this] { return stopping_ || (queue_.empty() && !busy_); });
  }

  void Stop() {
    {
      std::lock_guard lock(queue_mutex_);
      // Set under the queue lock, so the worker cannot miss it between testing its condition and
      // going to sleep.
      stopping_ = true;
    }
    work_cv_.notify_one();
    // Never from the worker itself: the client is not dropped inside its own events.
    if (worker_.joinable()) worker_.join();
    // Runs again from the destructor after an explicit Stop; by then the worker is no longer
    // joinable and both lists are empty.
    std::lock_guard lock(queue_mutex_);
    queue_.clear();
    pending_.clear();
  }

  std::recursive_mutex& delivery() { return delivery_; }
  std::mutex& state() const { return state_; }

 private:
  void Run() {
    std::unique_lock lock(queue_mutex_);
    for (;;) {
      work_cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping wins over waiting work: jobs still in queue_ are never run, and Stop discards
      // them after the join.
      if (stopping_) break;
      std::function<void()> job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      // The queue mutex is not recursive, so it must be free while a handler runs, or a handler
      // that calls Queue would block on its own thread.
      lock.unlock();
      Deliver(job);
      job = nullptr;  // what the job holds goes here, not under the queue lock
      lock.lock();
      busy_ = false;
      if (queue_.empty()) idle_cv_.notify_all();
    }
    // Releases a Settle that is still waiting when the worker stops with work left.
    idle_cv_.notify_all();
  }

  // An exception must not leave the worker, where it would end the process. It does end its own
  // job: if a job raises two events and the first handler throws, the second event is not raised,
  // but the state set before them stands.
  void Deliver(const std::function<void()>& job) {
    std::lock_guard delivery(delivery_);
    try {
      job();
    } catch (const std::exception& e) {
      Log::Line(std::string("An ad event handler failed: ") + e.what());
    } catch (...) {
      Log::Line("An ad event handler failed with an unknown error");
    }
  }

  const bool threaded_;
  std::mutex queue_mutex_;
  std::condition_variable work_cv_;
  std::condition_variable idle_cv_;
  std::vector<std::function<void()>> pending_;  // waiting for Settle
  std::deque<std::function<void()>> queue_;     // handed to the worker
  bool busy_ = false;
  bool stopping_ = false;
  std::recursive_mutex delivery_;
  // Not recursive, and held only for short reads and writes. It must be released before an event
  // is raised, because handlers may call IsLoaded and the like, which take it again.
  mutable std::mutex state_;
  std::thread worker_;
};

}  // namespace detail

// Takes no lock itself; a client that raises events from another thread has to override it and
// hold its delivery lock around this call.
void RewardBasedVideoAd::ClearEvents() {
  OnAdLoaded = OnAdFailedToLoad = OnAdOpening = OnAdStarted = OnAdRewarded = OnAdClosed =
      OnAdLeavingApplication = nullptr;
}

std::string_view ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "Failed";
    case ShowResult::Skipped:
      return "Skipped";
    case ShowResult::Finished:
      return "Finished";
  }
  // Reached only by a value outside the enum, which is reported as a failure.
  return "Failed";
}

namespace {

// A copy, so that a handler may replace its own subscription while it runs.
void RaiseCopy(AdEvent event) {
  // An event nobody subscribed to is empty, and calling an empty std::function throws.
  if (event) event();
}

}  // namespace

// --- the rewarded video ---

SimulatedRewardBasedVideo::SimulatedRewardBasedVideo()
    : thread_(std::make_shared<detail::AdThread>(false)) {}

SimulatedRewardBasedVideo::SimulatedRewardBasedVideo(std::shared_ptr<detail::AdThread> thread)
    : thread_(std::move(thread)) {}

// Jobs capture this object by raw pointer. On its own object they finish inside the call that made
// them; on a shared thread the owner must stop the worker before this object goes away.
SimulatedRewardBasedVideo::~SimulatedRewardBasedVideo() { ClearEvents(); }

void SimulatedRewardBasedVideo::Raise(AdEvent RewardBasedVideoAd::*event) {
  RaiseCopy(this->*event);
}

// The fill is read when the load is asked for, not when it is answered, so a SetFill between the
// two affects only later loads. A load that fails also discards an ad loaded earlier.
void SimulatedRewardBasedVideo::LoadAd(const AdRequest&, const std::string& unit_id) {
  bool fill;
  {
    std::lock_guard lock(thread_->state());
    ++loads_;
    unit_id_ = unit_id;
    fill = fill_;
  }
  thread_->Queue([this, fill] {
    {
      std::lock_guard lock(thread_->state());
      loaded_ = fill;
    }
    Raise(fill ? &RewardBasedVideoAd::OnAdLoaded : &RewardBasedVideoAd::OnAdFailedToLoad);
  });
}

bool SimulatedRewardBasedVideo::IsLoaded() const {
  std::lock_guard lock(thread_->state());
  return loaded_;
}

// Whether there is an ad to show is decided inside the job, not here. LoadAd and Show asked for in
// the same frame therefore work: with fill, one Settle raises loaded, opening and started in that
// order. Each successful load pays for one show, and a show without an ad, or during another, is
// ignored without an event.
void SimulatedRewardBasedVideo::Show() {
  thread_->Queue([this] {
    {
      std::lock_guard lock(thread_->state());
      if (!loaded_ || playing_) return;
      loaded_ = false;
      playing_ = true;
      ++shows_;
    }
    Raise(&RewardBasedVideoAd::OnAdOpening);
    Raise(&RewardBasedVideoAd::OnAdStarted);
  });
}

void SimulatedRewardBasedVideo::Finish(bool watched_to_end) {
  thread_->Queue([this, watched_to_end] {
    {
      std::lock_guard lock(thread_->state());
      if (!playing_) return;
      // Cleared before the events, so a handler already sees the video as ended. A second Finish
      // finds playing_ false and raises nothing, so one show cannot give two rewards.
      playing_ = false;
    }
    if (watched_to_end) Raise(&RewardBasedVideoAd::OnAdRewarded);
    Raise(&RewardBasedVideoAd::OnAdClosed);
  });
}

void SimulatedRewardBasedVideo::LeaveApplication() {
  thread_->Queue([this] {
    {
      std::lock_guard lock(thread_->state());
      if (!playing_) return;
    }
    Raise(&RewardBasedVideoAd::OnAdLeavingApplication);
  });
}

// Waits for a running job to finish, unless called from a handler, where the recursive lock lets
// it through. In that case the rest of the job finds empty events: clearing in OnAdRewarded also
// silences the OnAdClosed that would follow.
void SimulatedRewardBasedVideo::ClearEvents() {
  std::lock_guard delivery(thread_->delivery());
  RewardBasedVideoAd::ClearEvents();
}

void SimulatedRewardBasedVideo::SetFill(bool fill) {
  std::lock_guard lock(thread_->state());
  fill_ = fill;
}

bool SimulatedRewardBasedVideo::playing() const {
  std::lock_guard lock(thread_->state());
  return playing_;
}

int SimulatedRewardBasedVideo::loads() const {
  std::lock_guard lock(thread_->state());
  return loads_;
}

int SimulatedRewardBasedVideo::shows() const {
  std::lock_guard lock(thread_->state());
  return shows_;
}

std::string SimulatedRewardBasedVideo::unit_id() const {
  std::lock_guard lock(thread_->state());
  return unit_id_;
}

// --- banners and interstitials ---

namespace {
// Index into the per-kind arrays of Core. A rewarded video would land in the interstitial's slot,
// so callers must turn that kind aside first.
int Slot(AdKind kind) { return kind == AdKind::kBanner ? 0 : 1; }

enum class Event { kLoaded, kFailedToLoad, kOpening, kClosed, kLeavingApplication };

// The two view classes have the same event names but no common base, so the field is picked per
// class. The last case leaves the switch to reach the final return.
template <class View>
AdEvent View::*Field(Event e) {
  switch (e) {
    case Event::kLoaded:
      return &View::OnAdLoaded;
    case Event::kFailedToLoad:
      return &View::OnAdFailedToLoad;
    case Event::kOpening:
      return &View::OnAdOpening;
    case Event::kClosed:
      return &View::OnAdClosed;
    case Event::kLeavingApplication:
      break;
  }
  return &View::OnAdLeavingApplication;
}
}  // namespace

// One banner or interstitial as the network sees it. Jobs hold it, so it outlives its view.
// Every write holds both the delivery lock and the state lock, so a job (which runs under the
// delivery lock) and a reader under the state lock each see it whole.
struct SimulatedPrimaryClient::Ad {
  AdKind kind = AdKind::kBanner;
  std::string unit_id;
  bool loaded = false;
  bool showing = false;
  bool destroyed = false;
  BannerView* banner = nullptr;  // the view whose events are raised, until it is destroyed
  // At most one of the two pointers is set, by the view's constructor; Destroy clears both.
  InterstitialAd* interstitial = nullptr;
};

// What the client shares with its ads, which may outlive it. Guarded by the thread's state lock.
struct SimulatedPrimaryClient::Core {
  std::shared_ptr<detail::AdThread> thread = std::make_shared<detail::AdThread>(true);
  bool fill[2] = {true, true};
  int created[2] = {0, 0};
  int loads[2] = {0, 0};
  int shows[2] = {0, 0};
  std::vector<std::shared_ptr<Ad>> ads;  // live ones, oldest first
  std::string app_id;
  bool initialized = false;
  AdSize banner_size;
  AdPosition banner_position = AdPosition::kTop;

  // The created count never goes down, while ads loses an entry in Destroy: after two banners made
  // and one destroyed, created is 2 and live is 1.
  std::shared_ptr<Ad> Track(AdKind kind, const std::string& unit_id) {
    std::lock_guard lock(thread->state());
    auto ad = std::make_shared<Ad>();
    ad->kind = kind;
    ad->unit_id = unit_id;
    ads.push_back(ad);
    ++created[Slot(kind)];
    return ad;
  }

  // Under the state lock: the latest live ad of the kind (on screen, when asked).
  std::shared_ptr<Ad> Latest(AdKind kind, bool on_screen) const {
    for (auto it = ads.rbegin(); it != ads.rend(); ++it)
      if ((*it)->kind == kind && (!on_screen || (*it)->showing)) return *it;
    return nullptr;
  }

  // Inside a job: raises one event of the ad's view, unless the view is gone.
  static void Fire(const Ad& ad, Event e) {
    // Tested again for each event, because the handler of an earlier event in the same job may
    // have destroyed the ad. No state lock is needed, since Destroy cannot run on another thread
    // during a job.
    if (ad.destroyed) return;
    if (ad.banner) RaiseCopy(ad.banner->*Field<BannerView>(e));
    if (ad.interstitial) RaiseCopy(ad.interstitial->*Field<InterstitialAd>(e));
  }

  // Tests for destruction twice: now, so that a dead ad is not counted, and in the job, because
  // the ad may be destroyed before Settle. In the second case the load stays counted but raises
  // nothing.
  void Load(const std::shared_ptr<Ad>& ad) {
    bool fill;
    {
      std::lock_guard lock(thread->state());
      if (ad->destroyed) return;
      ++loads[Slot(ad->kind)];
      fill = this->fill[Slot(ad->kind)];
    }
    thread->Queue([t = thread.get(), ad, fill] {
      if (ad->destroyed) return;
      {
        std::lock_guard lock(t->state());
        ad->loaded = fill;
      }
      Fire(*ad, fill ? Event::kLoaded : Event::kFailedToLoad);
    });
  }

  void Show(const std::shared_ptr<Ad>& ad) {
    // The raw pointer is deliberate: Core owns the thread and the thread holds its jobs, so a
    // shared pointer here would form a cycle. It stays valid because the client joins the worker
    // before letting go of Core.
    thread->Queue([this, ad] {
      {
        std::lock_guard lock(thread->state());
        if (ad->destroyed || !ad->loaded || ad->showing) return;
        ad->loaded = false;
        ad->showing = true;
        ++shows[Slot(ad->kind)];
      }
      Fire(*ad, Event::kOpening);
    });
  }

  // Takes the locks in the same order as a job does; the reverse order could deadlock with the
  // worker. Repeated calls do nothing, which lets a view be destroyed explicitly and again by its
  // destructor. Erasing the list entry does not free the ad, as the view still holds it.
  void Destroy(Ad& ad) {
    std::lock_guard delivery(thread->delivery());
    std::lock_guard lock(thread->state());
    if (ad.destroyed) return;
    ad.destroyed = true;
    ad.loaded = false;
    ad.showing = false;
    ad.banner = nullptr;
    ad.interstitial = nullptr;
    std::erase_if(ads, [&ad](const std::shared_ptr<Ad>& a) { return a.get() == &ad; });
  }
};

// Holds Core and its ad by shared pointer, so it may outlive the client: the locks still exist
// then, and loads are dropped by the stopped thread.
class SimulatedPrimaryClient::Banner : public BannerView {
 public:
  Banner(std::shared_ptr<Core> core, std::shared_ptr<Ad> ad)
      : core_(std::move(core)), ad_(std::move(ad)) {
    ad_->banner = this;
  }
  // Runs before the base class tears down the event fields, so the worker cannot be reading them
  // at that moment.
  ~Banner() override { Destroy(); }
  void LoadAd(const AdRequest&) override { core_->Load(ad_); }
  void Destroy() override { core_->Destroy(*ad_); }

 private:
  std::shared_ptr<Core> core_;
  std::shared_ptr<Ad> ad_;
};

class SimulatedPrimaryClient::Interstitial : public InterstitialAd {
 public:
  Interstitial(std::shared_ptr<Core> core, std::shared_ptr<Ad> ad)
      : core_(std::move(core)), ad_(std::move(ad)) {
    ad_->interstitial = this;
  }
  ~Interstitial() override { Destroy(); }
  void LoadAd(const AdRequest&) override { core_->Load(ad_); }
  bool IsLoaded() const override {
    std::lock_guard lock(core_->thread->state());
    // Changes only when a job runs, so right after LoadAd it still gives the old answer until the
    // next Settle.
    return ad_->loaded;
  }
  void Show() override { core_->Show(ad_); }
  void Destroy() override { core_->Destroy(*ad_); }

 private:
  std::shared_ptr<Core> core_;
  std::shared_ptr<Ad> ad_;
};

// --- the primary client ---

SimulatedPrimaryClient::SimulatedPrimaryClient()
    : core_(std::make_shared<Core>()), video_(core_->thread) {}

// Must come before the members are destroyed, since queued jobs point at both video_ and Core.
SimulatedPrimaryClient::~SimulatedPrimaryClient() { core_->thread->Stop(); }

void SimulatedPrimaryClient::Initialize(const std::string& app_id) {
  std::lock_guard lock(core_->thread->state());
  // Only recorded: ads can be created and loaded without it, unlike the secondary client, which is
  // not ready until initialised.
  core_->initialized = true;
  core_->app_id = app_id;
}

std::unique_ptr<BannerView> SimulatedPrimaryClient::CreateBannerView(const std::string& unit_id,
                                                                     AdSize size,
                                                                     AdPosition position) {
  {
    // Scoped, because Track below takes the same non-recursive lock. Only the latest banner's size
    // and position are kept.
    std::lock_guard lock(core_->thread->state());
    core_->banner_size = size;
    core_->banner_position = position;
  }
  return std::make_unique<Banner>(core_, core_->Track(AdKind::kBanner, unit_id));
}

std::unique_ptr<InterstitialAd> SimulatedPrimaryClient::CreateInterstitial(
    const std::string& unit_id) {
  return std::make_unique<Interstitial>(core_, core_->Track(AdKind::kInterstitial, unit_id));
}

void SimulatedPrimaryClient::SetFill(AdKind kind, bool fill) {
  if (kind == AdKind::kRewardedVideo) {
    video_.SetFill(fill);
    return;
  }
  std::lock_guard lock(core_->thread->state());
  core_->fill[Slot(kind)] = fill;
}

void SimulatedPrimaryClient::SetFill(bool fill) {
  for (AdKind kind : {AdKind::kBanner, AdKind::kInterstitial, AdKind::kRewardedVideo})
    SetFill(kind, fill);
}

bool SimulatedPrimaryClient::initialized() const {
  std::lock_guard lock(core_->thread->state());
  return core_->initialized;
}

std::string SimulatedPrimaryClient::app_id() const {
  std::lock_guard lock(core_->thread->state());
  return core_->app_id;
}

int SimulatedPrimaryClient::created(AdKind kind) const {
  // The shared video is a member of the client, so there is one from start to end, whatever was
  // loaded.
  if (kind == AdKind::kRewardedVideo) return 1;
  std::lock_guard lock(core_->thread->state());
  return core_->created[Slot(kind)];
}

int SimulatedPrimaryClient::live(AdKind kind) const {
  if (kind == AdKind::kRewardedVideo) return 1;
  std::lock_guard lock(core_->thread->state());
  int n = 0;
  for (const auto& ad : core_->ads) n += ad->kind == kind;
  return n;
}

int SimulatedPrimaryClient::loads(AdKind kind) const {
  if (kind == AdKind::kRewardedVideo) return video_.loads();
  std::lock_guard lock(core_->thread->state());
  return core_->loads[Slot(kind)];
}

int SimulatedPrimaryClient::shows(AdKind kind) const {
  if (kind == AdKind::kRewardedVideo) return video_.shows();
  std::lock_guard lock(core_->thread->state());
  return core_->shows[Slot(kind)];
}

bool SimulatedPrimaryClient::showing(AdKind kind) const {
  if (kind == AdKind::kRewardedVideo) return video_.playing();
  std::lock_guard lock(core_->thread->state());
  return core_->Latest(kind, true) != nullptr;
}

std::string SimulatedPrimaryClient::unit_id(AdKind kind) const {
  if (kind == AdKind::kRewardedVideo) return video_.unit_id();
  std::lock_guard lock(core_->thread->state());
  // Destroyed ads have left the list: with banners "a" and then "b" made and "b" destroyed, this
  // gives "a". With none left the result is empty.
  auto ad = core_->Latest(kind, false);
  return ad ? ad->unit_id : std::string();
}

AdSize SimulatedPrimaryClient::banner_size() const {
  std::lock_guard lock(core_->thread->state());
  return core_->banner_size;
}

AdPosition SimulatedPrimaryClient::banner_position() const {
  std::lock_guard lock(core_->thread->state());
  return core_->banner_position;
}

void SimulatedPrimaryClient::CloseInterstitial() {
  // The ad on screen is looked up by the job, where no handler can destroy it meanwhile.
  core_->thread->Queue([core = core_.get()] {
    std::shared_ptr<Ad> ad;
    {
      std::lock_guard lock(core->thread->state());
      ad = core->Latest(AdKind::kInterstitial, true);
      if (!ad) return;
      // Set before the event, so that a handler asking whether an interstitial is showing is told
      // no.
      ad->showing = false;
    }
    Core::Fire(*ad, Event::kClosed);
  });
}

void SimulatedPrimaryClient::LeaveApplication(AdKind kind) {
  if (kind == AdKind::kRewardedVideo) {
    video_.LeaveApplication();
    return;
  }
  core_->thread->Queue([core = core_.get(), kind] {
    std::shared_ptr<Ad> ad;
    {
      std::lock_guard lock(core->thread->state());
      // Banners have no Show and never set showing, so the on-screen test applies to interstitials
      // only; for a banner, being loaded counts as being on screen.
      ad = core->Latest(kind, kind == AdKind::kInterstitial);
      // Only a banner on screen can be clicked.
      if (!ad || (kind == AdKind::kBanner && !ad->loaded)) return;
    }
    // A banner's link opens over the app, leaves it, and closes when the user comes back.
    if (kind == AdKind::kBanner) Core::Fire(*ad, Event::kOpening);
    Core::Fire(*ad, Event::kLeavingApplication);
    if (kind == AdKind::kBanner) Core::Fire(*ad, Event::kClosed);
  });
}

void SimulatedPrimaryClient::Settle() { core_->thread->Settle(); }

// --- the secondary client ---

SimulatedVideoClient::SimulatedVideoClient(std::string default_placement)
    : default_placement_(std::move(default_placement)) {}

// This client takes no locks, so all its calls must come from one thread.
void SimulatedVideoClient::Initialize(const std::string& game_id, bool test_mode) {
  initialized_ = true;
  game_id_ = game_id;
  test_mode_ = test_mode;
}

// A placement's own entry wins over the default: with a default of true and "video" set to false,
// every placement but "video" has fill.
bool SimulatedVideoClient::HasFill(const std::string& placement) const {
  auto it = fill_.find(placement);
  return it == fill_.end() ? default_fill_ : it->second;
}

bool SimulatedVideoClient::IsReady(const std::string& placement) const {
  // An empty playing_ means nothing plays, so while one placement plays, no placement is ready.
  return initialized_ && playing_.empty() && HasFill(placement);
}

void SimulatedVideoClient::Show(const std::string& placement) { Show(placement, {}); }

void SimulatedVideoClient::Show(const std::string& placement, ShowOptions options) {
  // The failure is stored like any other result, so a callback never runs inside Show and callers
  // need not expect re-entry. Such a show is not counted.
  if (!IsReady(placement)) {
    // A show with nothing to play ends at once, as a failure.
    if (options.resultCallback)
      results_.emplace_back(std::move(options.resultCallback), ShowResult::Failed);
    return;
  }
  playing_ = placement;
  playing_callback_ = std::move(options.resultCallback);
  ++shows_[placement];
}

void SimulatedVideoClient::SetFill(bool fill) {
  default_fill_ = fill;
  // Forgets the settings of single placements, so order matters: set the general fill first and
  // the exceptions after it.
  fill_.clear();
}

int SimulatedVideoClient::shows(const std::string& placement) const {
  auto it = shows_.find(placement);
  return it == shows_.end() ? 0 : it->second;
}

// Frees the client at once, so the next video can be shown before this one's result has been
// dispatched. Does nothing when no video plays.
void SimulatedVideoClient::End(ShowResult result) {
  if (playing_.empty()) return;
  if (playing_callback_) results_.emplace_back(std::move(playing_callback_), result);
  // A moved-from std::function has no specified content, so it is emptied explicitly.
  playing_callback_ = nullptr;
  playing_.clear();
}

void SimulatedVideoClient::Dispatch() {
  // A callback may show the next video; its result waits for the next dispatch.
  auto results = std::move(results_);
  // The list is moved out first because a callback may add to results_, which would invalidate a
  // loop over it. The clear is needed since a moved-from vector is not guaranteed to be empty.
  results_.clear();
  for (auto& [callback, result] : results) {
    // Caught per callback, so that one failing handler does not cost the others their results.
    try {
      callback(result);
    } catch (const std::exception& e) {
      Log::Line(std::string("A video ad result handler failed: ") + e.what());
    }
  }
}

// --- the module ---

namespace {
std::string SettingOr(std::string_view path, std::string fallback) {
  return Settings::Has(path) ? Settings::GetString(path) : fallback;
}
}  // namespace

AdNetworks::AdNetworks(Engine& engine)
    : engine_(engine), video_(SettingOr("ads.video_placement", "video")) {
  // A missing setting counts as off, which overrides the clients' own default of having fill.
  const bool fill = Settings::Has("ads.simulated.fill") && Settings::GetBool("ads.simulated.fill");
  primary_.SetFill(fill);
  video_.SetFill(fill);
  // Without fill the play time stays 0, which keeps AutoPlay off.
  if (fill && Settings::Has("ads.simulated.play_seconds"))
    play_seconds_ = Settings::GetFloat("ads.simulated.play_seconds");
}

// The order matters: AutoPlay looks at the state after this frame's events and results, and
// whatever it ends is reported by Settle or Dispatch in the next poll.
void AdNetworks::OnPoll() {
  primary_.Settle();
  video_.Dispatch();
  if (play_seconds_ > 0) AutoPlay();
}

void AdNetworks::AutoPlay() {
  const double now = engine_.realtime();
  // Each of the three slots holds the time its ad was first seen on screen, or -1. With a play
  // time of 5, an ad first seen at 10.0 is logged then, left alone at 14.9 and ended at 15.0.
  auto follow = [&](int i, const char* what, bool on_screen, const std::function<void()>& end) {
    if (!on_screen) {
      shown_since_[i] = -1;
    } else if (shown_since_[i] < 0) {
      shown_since_[i] = now;
      Log::Line(std::string("Simulated ad on screen: ") + what);
    } else if (now - shown_since_[i] >= play_seconds_) {
      // Reset here and not left to the off-screen branch: a result callback may show the next
      // video in the following Dispatch, before AutoPlay looks again. That video would otherwise
      // inherit the old start time and end at once.
      shown_since_[i] = -1;
      end();
    }
  };
  follow(0, "interstitial", primary_.showing(AdKind::kInterstitial),
         [this] { primary_.CloseInterstitial(); });
  follow(1, "rewarded video", primary_.showing(AdKind::kRewardedVideo),
         [this] { primary_.FinishVideo(true); });
  // The name pointer is read only in the branch that logs, never after End has cleared the string
  // behind it.
  follow(2, video_.playing().c_str(), !video_.playing().empty(),
         [this] { video_.End(ShowResult::Finished); });
}

}  // namespace engine::ads
