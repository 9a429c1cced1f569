// Chained hash map shared by every pool and by the command-line switches.
//
// Its layout decisions are observable (the order of rebuilt command lines
// follows it), so they are fixed: 17 buckets to start, an optimal load of
// 0.75, a low threshold of 0.25 and a high threshold of 2.25, nodes carved
// from blocks of 10, the bucket array allocated at the first insertion, new
// entries at the front of their chain, and iteration by ascending bucket and
// along each chain from its front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace common {

// Integer keys hash to their own value.
template <typename Key>
struct IntKeyTraits {
  static uint32_t Hash(Key key) { return static_cast<uint32_t>(key); }
  static bool Equal(Key a, Key b) { return a == b; }
};

// String keys hash as hash * 33 + byte, the byte taken as a signed char,
// starting from 0, in 32-bit unsigned arithmetic.
struct StringKeyTraits {
  static uint32_t Hash(const std::string& key) {
    uint32_t hash = 0;
    for (char c : key) hash = hash * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return hash;
  }
  static bool Equal(const std::string& a, const std::string& b) { return a == b; }
};

template <typename Key, typename Value, typename Traits>
class HashMap {
  struct Node {
    Key key{};
    Value value{};
    Node* next = nullptr;
    uint32_t hash = 0;
  };

 public:
  static constexpr uint32_t kInitialBuckets = 17;
  static constexpr float kOptimalLoad = 0.75f;
  static constexpr float kLowThreshold = 0.25f;
  static constexpr float kHighThreshold = 2.25f;
  static constexpr size_t kNodesPerBlock = 10;

  HashMap() { SetThresholds(); }
  HashMap(const HashMap&) = delete;
  HashMap& operator=(const HashMap&) = delete;
  ~HashMap() { RemoveAll(); }

  size_t GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  uint32_t GetBucketCount() const { return bucket_count_; }
  bool HasBucketArray() const { return !buckets_.empty(); }
  // Blocks of nodes allocated so far; they are reused, never given back
  // before RemoveAll.
  size_t GetBlockCount() const { return blocks_.size(); }

  // Returns the stored value, or null when the key is absent.
  Value* Lookup(const Key& key) {
    Node* node = Find(key, Traits::Hash(key));
    return node ? &node->value : nullptr;
  }
  const Value* Lookup(const Key& key) const { return const_cast<HashMap*>(this)->Lookup(key); }

  // Stores key -> value. An existing entry keeps its key as first stored and
  // takes the new value. Returns the stored value.
  Value& SetAt(const Key& key, Value value) {
    const uint32_t hash = Traits::Hash(key);
    if (Node* node = Find(key, hash)) {
      node->value = std::move(value);
      return node->value;
    }
    return Insert(key, hash, std::move(value))->value;
  }

  // Returns the value of key, inserting a default value when it is absent.
  Value& operator[](const Key& key) {
    const uint32_t hash = Traits::Hash(key);
    if (Node* node = Find(key, hash)) return node->value;
    return Insert(key, hash, Value{})->value;
  }

  // Removes key; returns false when it was absent. Shrinks the bucket array
  // when the load falls below the low threshold.
  bool RemoveKey(const Key& key) {
    if (buckets_.empty()) return false;
    const uint32_t hash = Traits::Hash(key);
    Node** link = &buckets_[hash % bucket_count_];
    while (*link && !((*link)->hash == hash && Traits::Equal((*link)->key, key))) link = &(*link)->next;
    if (!*link) return false;
    Node* node = *link;
    *link = node->next;
    FreeNode(node);
    if (count_ < low_threshold_) Rehash(PickSize(static_cast<size_t>(count_ / kOptimalLoad)));
    return true;
  }

  void RemoveAll() {
    buckets_.clear();
    blocks_.clear();
    free_ = nullptr;
    count_ = 0;
    bucket_count_ = kInitialBuckets;
    SetThresholds();
  }

  // Visits entries by ascending bucket and along each chain from its front.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (Node* head : buckets_)
      for (Node* node = head; node; node = node->next) fn(static_cast<const Key&>(node->key), node->value);
  }
  template <typename Fn>
  void ForEach(Fn&& fn) {
    for (Node* head : buckets_)
      for (Node* node = head; node; node = node->next) fn(static_cast<const Key&>(node->key), node->value);
  }

 private:
  Node* Find(const Key& key, uint32_t hash) const {
    if (buckets_.empty()) return nullptr;
    for (Node* node = buckets_[hash % bucket_count_]; node; node = node->next)
      if (node->hash == hash && Traits::Equal(node->key, key)) return node;
    return nullptr;
  }

  Node* Insert(const Key& key, uint32_t hash, Value value) {
    if (buckets_.empty()) buckets_.assign(bucket_count_, nullptr);
    Node* node = AllocNode();
    node->key = key;
    node->value = std::move(value);
    node->hash = hash;
    Node*& head = buckets_[hash % bucket_count_];
    node->next = head;
    head = node;
    ++count_;
    if (count_ > high_threshold_) Rehash(PickSize(static_cast<size_t>(count_ / kOptimalLoad)));
    return node;
  }

  Node* AllocNode() {
    if (!free_) {
      blocks_.push_back(std::make_unique<Node[]>(kNodesPerBlock));
      Node* block = blocks_.back().get();
      for (size_t i = kNodesPerBlock; i-- > 0;) {
        block[i].next = free_;
        free_ = &block[i];
      }
    }
    Node* node = free_;
    free_ = node->next;
    return node;
  }

  void FreeNode(Node* node) {
    node->key = Key{};
    node->value = Value{};
    node->next = free_;
    free_ = node;
    --count_;
  }

  // The smallest prime not below the wanted count, and never below the
  // initial 17 buckets.
  static uint32_t PickSize(size_t wanted) {
    uint32_t n = wanted < kInitialBuckets ? kInitialBuckets : static_cast<uint32_t>(wanted);
    while (!IsPrime(n)) ++n;
    return n;
  }
  static bool IsPrime(uint32_t n) {
    if (n < 2) return false;
    for (uint32_t d = 2; d * d <= n; ++d)
      if (n % d == 0) return false;
    return true;
  }

  // Moves every node to a new bucket array. Chains are walked from their
  // front and each node goes to the front of its new chain.
  void Rehash(uint32_t buckets) {
    if (buckets == bucket_count_) return;
    std::vector<Node*> fresh(buckets, nullptr);
    for (Node* head : buckets_) {
      for (Node* node = head; node;) {
        Node* next = node->next;
        Node*& slot = fresh[node->hash % buckets];
        node->next = slot;
        slot = node;
        node = next;
      }
    }
    buckets_.swap(fresh);
    bucket_count_ = buckets;
    SetThresholds();
  }

  void SetThresholds() {
    high_threshold_ = static_cast<size_t>(bucket_count_ * kHighThreshold);
    low_threshold_ = static_cast<size_t>(bucket_count_ * kLowThreshold);
  }

  std::vector<Node*> buckets_;  // empty until the first insertion
  uint32_t bucket_count_ = kInitialBuckets;
  size_t count_ = 0;
  size_t high_threshold_ = 0;
  size_t low_threshold_ = 0;
  std::vector<std::unique_ptr<Node[]>> blocks_;
  Node* free_ = nullptr;
};

template <typename Key, typename Value>
using IntHashMap = HashMap<Key, Value, IntKeyTraits<Key>>;
template <typename Value>
using StringHashMap = HashMap<std::string, Value, StringKeyTraits>;

}  // namespace common
