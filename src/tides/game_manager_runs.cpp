// The runs of the Tides board: modes and their seeds, the run clock, the two
// spawners, tides rising, tide bosses, the Treasure Vault, sunk and escaped
// ships, and the end of a run with its Pearls and saved bests.
#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/sound.h"
#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/fx.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "tides/game_manager.h"
#include "tides/tide_boss_def.h"
#include "world/economy.h"
#include "world/events.h"
#include "world/player_wallet.h"
#include "world/relics.h"
#include "world/seeded_random.h"
#include "world/world_data.h"

namespace qv {

namespace {

// Carries a run from start to payout. StartMode clears the board, SetUpRun fixes seed, sea and
// swells, and ships then come from one of two routines: RunEndless by the tide clock, or RunWave
// for a wave the player starts. Update advances elapsed and calls OnTideRises, which brings
// bosses, depth rewards and blessing offers. Ships report back through EnemyKilled and
// EnemyEscaped. When lives run out or the player stops, EndRun halts the routines and, in the tide
// modes, pays Pearls and saves bests.
std::string Num(long long v) { return std::to_string(v); }

}  // namespace

// --- Derived values ---

int GameManager::Today() { return WorldData::DayNumber(); }

// Asks about the present day, for the menu, while DailyBonusReady asks about the day the run
// began.
bool GameManager::DailyBonusFree() const { return WorldData::S && WorldData::S->tideDailyDay != Today(); }

bool GameManager::DailyBonusReady() const {
    // A Daily run keeps the day it started on, even across midnight.
    return mode == Mode::Daily && WorldData::S && WorldData::S->tideDailyDay != runDay_;
}

bool GameManager::BossAlive() const {
    // The handle can be empty, or still hold a ship whose Hp has reached 0; both count as no boss.
    const Enemy* b = boss_.Get();
    return b && b->Hp > 0.0f;
}

Enemy* GameManager::Boss() const { return boss_.Get(); }

int GameManager::TideLevel() const { return TideRules::TideLevel(elapsed, levelSeconds); }

int GameManager::RunLevel() const { return IsTideMode() ? TideLevel() : wave; }

float GameManager::EliteChance(int level) const {
    return TideRules::EliteChance(level, SwellAt(level), HasTwist(Twist::EliteSeas));
}

int GameManager::RunPearls(bool lost, bool dailyBonus) const {
    // Time, kills and sunk bosses make the base; the loss, relics, blessing and daily bonus are
    // applied to that sum. Depth rewards are not in it, as CheckDepthReward pays them at once.
    const int base = Economy::EndlessPearls(elapsed, kills) + Economy::TideBossPearls * bossesSunk;
    return TideRules::RunPearls(base, lost, Relics::TidePearls(), Has(Blessing::PearlDiver), dailyBonus);
}

float GameManager::QueenHaste(const Enemy& ship) const {
    const Enemy* b = boss_.Get();
    if (!BossAlive() || bossKind != 2 || b == &ship) return 1.0f;
    const Vec3 d = ship.transform.Position() - b->transform.Position();
    // Compares squared distances, 4.84 being 2.2 squared. A ship 2 across and 0.9 up gives 4.81
    // and gets 1.3; at 2 and 1 the sum is 5 and it keeps 1.0.
    return d.x * d.x + d.y * d.y + d.z * d.z <= 4.84f ? 1.3f : 1.0f;
}

int GameManager::LiveShips() const {
    int n = 0;
    for (const Handle<Enemy>& h : enemies_)
        if (h) ++n;
    return n;
}

// --- Starting a run ---

void GameManager::StartMode(Mode m) {
    Sound::Play(Sfx::Click, 1.0f);
    ClearBoard();
    if (m == Mode::Menu) {
        mode = Mode::Menu;
        return;
    }
    mode = m;
    gold = m == Mode::Waves ? WavesStartGold : EndlessStartGold;
    SetUpRun();
    if (m == Mode::Waves) {
        Say(seaName + ": build reefs and towers to make a maze, then start the wave.");
        return;
    }
    // Starts at 1, so the first tide that Update announces is 2 or later.
    announcedLevel = 1;
    Say(seaName + ": build fast - the tide is coming in!");
    StartRoutine(RunEndless());
    if (HasTwist(Twist::Blessed)) OfferBlessings();
}

void GameManager::SetUpRun() {
    runDay_ = Today();
    // A Daily run takes its seed from the day, so runs on the same day start from the same seed;
    // other modes draw a new one.
    const int seed = mode == Mode::Daily ? Twists::DailySeed(runDay_) : Random::Range(1, INT_MAX);
    rng = std::make_unique<SeededRandom>(seed);
    twist = Twists::ForDay(runDay_);
    if (mode == Mode::Daily) {
        levelSeconds = HasTwist(Twist::RagingTide) ? TideRules::RagingLevelSeconds : TideRules::LevelSeconds;
        GenerateSea(HasTwist(Twist::TwinGates), HasTwist(Twist::RockySeas));
    } else {
        levelSeconds = TideRules::LevelSeconds;
        GenerateSea(false, false);
    }
    // Swells and bossOrder draw from rng in turn, so swapping these steps would change the swells
    // and bosses that a given Daily seed leads to.
    swells = Swells::Build(*rng);
    swellsSet_ = true;
    bossOrder = rng->Below(static_cast<int>(TideBosses.size()));
    BuildSeaLook();
    RefreshRoute();
}

// --- The run clock ---

void GameManager::Update() {
    FitCamera();
    if (mode == Mode::Menu || runOver || OfferOpen()) return;
    HandleTap();
    const float dt = Time::DeltaTime();
    TickInterest(dt);
    TickBoss(dt);
    // Waves stops here: the interest and boss timers run in every mode of play, but elapsed and
    // rising tides belong to the tide modes.
    if (mode == Mode::Waves) return;
    elapsed += dt;
    const int level = TideLevel();
    // A level is announced at most once. If one frame crosses two levels, only the later one is
    // announced.
    if (level > announcedLevel) {
        announcedLevel = level;
        OnTideRises(level);
    }
}

Routine GameManager::RunEndless() {
    co_await Wait::Seconds(4.0f);
    for (;;) {
        // p counts from 0 and the tide level from 1, so tide 5 uses p = 4 in the scales and the
        // gap. The loop has no end of its own; EndRun stops it.
        const int p = TideLevel() - 1;
        const UnitType type = PickTideUnit(p + 1);
        const bool elite = Random::Value() < EliteChance(p + 1);
        Spawn(type, TideRules::EndlessHealthScale(p), TideRules::EndlessSpeedScale(p), elite);
        co_await Wait::Seconds(TideRules::EndlessGap(p));
    }
}

void GameManager::StartWave() {
    if (waveRunning || runOver || mode != Mode::Waves) return;
    ++wave;
    StartRoutine(RunWave());
}

Routine GameManager::RunWave() {
    waveRunning = true;
    const int w = wave;
    const int count = TideRules::WaveCount(w);
    const float h = TideRules::WaveHealthScale(w);
    const float gap = TideRules::WaveGap(w);
    for (int i = 0; i < count; ++i) {
        UnitType type = UnitType::Boat;
        if (w == 2) type = UnitType::Kraken;
        else if (w == 3) type = UnitType::Siren;
        else if (w >= 4) type = static_cast<UnitType>(Random::Range(0, UnitTypeCount));
        Spawn(type, h, 1.0f, false);
        co_await Wait::Seconds(gap);
    }
    // The boss follows the last ship of the wave, and the routine then waits until no ship is
    // left, sunk or escaped. If the harbor falls meanwhile, EndRun stops the routine and the bonus
    // below is not paid.
    if (w % TideRules::BossEvery == 0) SpawnBoss(TideRules::WaveBossRow(w), h, 1.0f, w);
    while (LiveShips() > 0) co_await Wait::NextFrame();
    waveRunning = false;
    const int bonus = TideRules::WaveBonusGold(w);
    gold += bonus;
    Say(fmt::Sub("Wave {0} cleared! +{1} bonus gold.", {Num(w), Num(bonus)}));
    if (w % 2 == 0) OfferBlessings();
}

// --- Ships ---

Enemy* GameManager::Spawn(UnitType type, float healthScale, float speedScale, bool elite, std::optional<Vec3> position,
                          std::optional<Cell> firstCell) {
    GameObject* units = UnitsRoot();
    if (!units || maze_.gates.empty()) return nullptr;
    const EnemyDef def = Defs::Enemy(type);
    // Gates take turns: with two, spawn counts 0, 1, 2 give gates 0, 1, 0. Ships placed by the
    // caller use up a turn as well.
    const Cell gate = maze_.gates[static_cast<size_t>(spawnCount % static_cast<int>(maze_.gates.size()))];
    ++spawnCount;
    GameObject* object = GameObject::Create(elite ? "Elite " + std::string(def.name) : std::string(def.name), units);
    Enemy* ship = object->AddComponent<Enemy>();
    const Cell first = firstCell.value_or(gate);
    const Vec3 at = position.value_or(Vec3{-0.7f, static_cast<float>(gate.y) + 0.5f, 0.0f});
    ship->Init(def, this, healthScale, speedScale, elite, at, first, TowerTeam, 0, false, -1);
    enemies_.push_back(ship);
    if (elite) Sound::Play(Sfx::Roar, 0.6f);
    if (def.divesUnderReefs && !krakenTipShown) {
        krakenTipShown = true;
        Say("Krakens dive under reefs - only towers can block them!");
    }
    return ship;
}

Enemy* GameManager::SpawnBoss(int row, float healthScale, float speedScale, int level) {
    // The row may lie outside the table and is wrapped into it: with 4 bosses, row 5 would pick
    // entry 1.
    const int k = num::PositiveMod(row, static_cast<int>(TideBosses.size()));
    const TideBossDef& def = TideBosses[static_cast<size_t>(k)];
    bossKind = k;
    Enemy* ship = Spawn(def.type, healthScale, speedScale * def.speed, false);
    if (!ship) return nullptr;
    ship->gameObject.SetName(std::string(def.name));
    ship->MakeBoss(def.hp, 1.9f, 5, def.glow);
    ship->SetLook(def.tint);
    ship->ExtraReward = 12 * level + 40;
    if (def.type == UnitType::Kraken) ship->RegenPerSecond = 0.008f;
    // From here the new boss is the tracked one. An older boss still afloat keeps its boss status
    // but loses the boss bar.
    boss_ = ship;
    bossTimer = 3.0f;
    Say("TIDE BOSS: the " + std::string(def.name) + "! It " + std::string(def.power) + ". If it gets through you lose 5 lives.");
    Sound::Play(Sfx::Roar, 1.0f);
    return ship;
}

bool GameManager::DebugTideBoss(int kind) {
    gold += 2000;
    elapsed = std::max(elapsed, 4.0f * levelSeconds);
    // Moved along with elapsed, or Update would announce the tide just jumped to and could bring a
    // second boss.
    announcedLevel = std::max(announcedLevel, TideLevel());
    SpawnBoss(kind, 2.4414063f, 1.0f, 5);
    return BossAlive();
}

bool GameManager::DebugStart(Mode m) {
    StartMode(m);
    return Enabled() && mode == m && !runOver;
}

void GameManager::TickBoss(float dt) {
    if (!BossAlive() || TideBosses[static_cast<size_t>(bossKind)].type != UnitType::Boat) return;
    bossTimer -= dt;
    if (bossTimer > 0.0f) return;
    // Reset to a fixed value, so at most one escort comes per call. The first comes 3 seconds
    // after the boss, later ones 3.5 apart.
    bossTimer = 3.5f;
    const Enemy* b = boss_.Get();
    const float scale = IsTideMode() ? TideRules::EndlessHealthScale(TideLevel() - 1) : TideRules::WaveHealthScale(wave);
    // The escort starts where the boss is and heads for its next cell, with 80% of the usual
    // health scale for the current tide or wave.
    Spawn(UnitType::Boat, 0.8f * scale, 1.1f, false, b->transform.Position(), b->NextCell);
}

void GameManager::TickInterest(float dt) {
    const int n = Has(Blessing::Interest);
    if (n <= 0) return;
    interestTimer += dt;
    if (interestTimer < 10.0f) return;
    // Subtracting keeps the remainder: a timer at 10.2 goes on from 0.2, so the pace does not
    // drift with the frame rate.
    interestTimer -= 10.0f;
    const int e = TideRules::Interest(gold, n, RunLevel());
    if (e > 0) {
        gold += e;
        Sound::Play(Sfx::Coin, 0.3f);
    }
}

// --- Tides ---

void GameManager::OnTideRises(int level) {
    const Swell s = SwellAt(level);
    Say(fmt::Sub("Tide {0}: {1}! {2}", {Num(level), SwellName(s), SwellHint(s)}));
    Sound::Play(Sfx::Roar, 0.7f);
    CheckDepthReward(level);
    if (level % TideRules::BossEvery == 0) {
        const int p = level - 1;
        SpawnBoss(TideRules::TideBossRow(level, bossOrder), TideRules::EndlessHealthScale(p), TideRules::EndlessSpeedScale(p), level);
    }
    // The offer comes last since it stops the clock; a boss due on this tide has been spawned by
    // then.
    if (level % 2 == 0) OfferBlessings();
}

void GameManager::CheckDepthReward(int level) {
    WorldSave* s = WorldData::S.get();
    if (!s) return;
    int depth = TideRules::SafeDepth(s->tideDepth);
    if (depth != s->tideDepth) {
        Log::Warning(fmt::Sub("Stored tideDepth {0} is out of range; using {1}.", {Num(s->tideDepth), Num(depth)}));
        s->tideDepth = depth;
    }
    bool paid = false;
    // A loop, because one rise can pass several marks that were not yet paid. tideDepth grows with
    // each payment, so a reward is not paid again in a later run.
    while (depth < TideRules::DepthRewardCount && level >= Economy::TideDepthLevels[static_cast<size_t>(depth)]) {
        const int p = Economy::TideDepthPearls[static_cast<size_t>(depth)];
        PlayerWallet::AddPearls(p);
        depthPearls += p;
        ++depth;
        s->tideDepth = depth;
        Say(fmt::Sub("Depth reward! Your first time reaching tide {0}: +{1} Pearls", {Num(level), Num(p)}));
        Sound::Play(Sfx::Pearl, 0.9f);
        paid = true;
    }
    if (paid) WorldData::Save();
}

// --- Sunk and escaped ships ---

void GameManager::RemoveEnemy(const Enemy& ship) {
    enemies_.erase(std::remove_if(enemies_.begin(), enemies_.end(),
                                  [&ship](const Handle<Enemy>& h) { return !h || h.Get() == &ship; }),
                   enemies_.end());
}

void GameManager::EnemyKilled(Enemy& ship) {
    RemoveEnemy(ship);
    const float factor = TideRules::GoldMultiplier(Has(Blessing::Plunder), HasTwist(Twist::RichWaters),
                                                   ship.IsElite || ship.IsBoss, Has(Blessing::BountyHunter) > 0);
    gold += TideRules::KillGold(factor, ship.Reward());
    ++kills;
    if (ship.IsBoss) {
        ++bossesSunk;
        // Only the tracked boss clears the handle; sinking an older one must leave the current
        // boss alone.
        if (boss_.Get() == &ship) boss_.Reset();
        const std::string name = ship.gameObject.Name();
        if (IsTideMode()) Say(fmt::Sub("The {0} is sunk! +{1} Pearls when you finish the run.", {name, Num(Economy::TideBossPearls)}));
        else Say("The " + name + " is sunk!");
        Sound::Play(Sfx::Fanfare, 0.8f);
    }
}

void GameManager::EnemyEscaped(Enemy& ship) {
    RemoveEnemy(ship);
    lives = std::max(0, lives - ship.LivesCost);
    if (boss_.Get() == &ship) boss_.Reset();
    Fx::HarborHit({16.25f, static_cast<float>(maze_.exitCell.y) + 0.5f, 0.0f}, UnitsRoot());
    Sound::Play(Sfx::Hit, 0.7f);
    if (lives > 0) return;
    // Further stacks do not help: once secondWindUsed is set, the next fall ends the run.
    if (Has(Blessing::SecondWind) > 0 && !secondWindUsed) {
        lives = 10;
        secondWindUsed = true;
        Say("Second Wind! Your harbor holds - 10 lives back.");
        Sound::Play(Sfx::Fanfare, 0.7f);
        return;
    }
    EndRun(true);
}

// --- The end of a run ---

void GameManager::EndRun(bool lost) {
    // A second call does nothing, so Pearls are not paid twice.
    if (runOver || mode == Mode::Menu) return;
    runOver = true;
    offer.clear();
    StopAllRoutines();
    SelectTower(nullptr);
    Time::SetTimeScale(0.0f);
    Sound::Play(lost ? Sfx::Defeat : Sfx::Fanfare, 0.8f);

    // Waves pays no Pearls and saves nothing, so it ends here.
    if (mode == Mode::Waves) {
        resultText = fmt::Sub("Your harbor has fallen after {0} waves!", {Num(wave)});
        return;
    }

    // Read before tideDailyDay is written below, since that turns DailyBonusReady false. A run
    // shorter than DailyBonusSeconds leaves the day's bonus unused for another try.
    const bool dailyBonus = DailyBonusReady() && elapsed >= TideRules::DailyBonusSeconds;
    const int full = RunPearls(false, dailyBonus);
    const int paid = RunPearls(lost, dailyBonus);
    PlayerWallet::AddPearls(paid);
    if (elapsed >= 60.0f) Events::Add(EventAction::TideRun);
    if (elapsed >= 180.0f)
        Relics::TryFind(RelicSet::Abyss, Vec2{0.5f * static_cast<float>(Screen::Width()), 0.3f * static_cast<float>(Screen::Height())});
    const bool newBest = PlayerWallet::RecordEndlessTime(elapsed);
    bool newDailyBest = false;
    const int level = TideLevel();
    if (WorldSave* s = WorldData::S.get()) {
        s->tideBest = std::max(s->tideBest, level);
        if (dailyBonus) s->tideDailyDay = runDay_;
        if (mode == Mode::Daily) {
            // A stored best that is not a real time counts as none.
            const float best = std::isfinite(s->tideDailyBest) && s->tideDailyBest > 0.0f ? s->tideDailyBest : 0.0f;
            // The first run of a new day replaces the stored best whatever its time; later ones
            // must last longer.
            if (s->tideDailyBestDay != runDay_ || elapsed > best) {
                s->tideDailyBestDay = runDay_;
                s->tideDailyBest = elapsed;
                newDailyBest = true;
            }
        }
        WorldData::Save();
    }

    std::string text = lost ? "Your defenses were overrun!" : "You pulled back safely.";
    text += "\n\n";
    text += fmt::Sub("Survived {0}   -   Tide level {1}   -   {2} sunk", {FormatTime(elapsed), Num(level), Num(kills)});
    if (bossesSunk > 0) text += fmt::Sub("   -   {0} tide boss{1}", {Num(bossesSunk), bossesSunk == 1 ? "" : "es"});
    text += "\n\n";
    text += fmt::Sub("+{0} Pearls", {Num(paid)});
    if (lost) text += fmt::Sub("  (75% of {0} for falling)", {Num(full)});
    if (dailyBonus) text += "  (Daily bonus x1.5!)";
    if (depthPearls > 0) text += fmt::Sub("\nDepth rewards this run: +{0} Pearls", {Num(depthPearls)});
    // An overall best hides the line for the day's best, though both are stored.
    if (newBest) text += "\nNew best time!";
    else if (newDailyBest) text += "\nNew best for today!";
    resultText = text;
}

}  // namespace qv
