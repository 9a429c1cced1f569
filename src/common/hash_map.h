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

  // Traits may carry state, such as the code page names are compared in.
  explicit HashMap(Traits traits = Traits()) : m_traits(traits) { SetThresholds(); }
  HashMap(const HashMap&) = delete;
  HashMap& operator=(const HashMap&) = delete;
  ~HashMap() { RemoveAll(); }

  size_t GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }
  uint32_t GetBucketCount() const { return m_nBucketCount; }
  bool HasBucketArray() const { return !m_vecBuckets.empty(); }
  // Blocks of nodes allocated so far; they are reused, never given back
  // before RemoveAll.
  size_t GetBlockCount() const { return m_vecBlocks.size(); }

  // Returns the stored value, or null when the key is absent.
  Value* Lookup(const Key& key) {
    Node* node = Find(key, m_traits.Hash(key));
    return node ? &node->value : nullptr;
  }
  const Value* Lookup(const Key& key) const { return const_cast<HashMap*>(this)->Lookup(key); }

  // Stores key -> value. An existing entry keeps its key as first stored and
  // takes the new value. Returns the stored value.
  Value& SetAt(const Key& key, Value value) {
    const uint32_t hash = m_traits.Hash(key);
    if (Node* node = Find(key, hash)) {
      node->value = std::move(value);
      return node->value;
    }
    return Insert(key, hash, std::move(value))->value;
  }

  // Returns the value of key, inserting a default value when it is absent.
  Value& operator[](const Key& key) {
    const uint32_t hash = m_traits.Hash(key);
    if (Node* node = Find(key, hash)) return node->value;
    return Insert(key, hash, Value{})->value;
  }

  // Removes key; returns false when it was absent. Shrinks the bucket array
  // when the load falls below the low threshold.
  bool RemoveKey(const Key& key) {
    if (m_vecBuckets.empty()) return false;
    const uint32_t hash = m_traits.Hash(key);
    Node** link = &m_vecBuckets[hash % m_nBucketCount];
    while (*link && !((*link)->hash == hash && m_traits.Equal((*link)->key, key))) link = &(*link)->next;
    if (!*link) return false;
    Node* node = *link;
    *link = node->next;
    FreeNode(node);
    if (m_nCount < m_nLowThreshold) Rehash(PickSize(static_cast<size_t>(m_nCount / kOptimalLoad)));
    return true;
  }

  void RemoveAll() {
    m_vecBuckets.clear();
    m_vecBlocks.clear();
    m_pFree = nullptr;
    m_nCount = 0;
    m_nBucketCount = kInitialBuckets;
    SetThresholds();
  }

  // Visits entries by ascending bucket and along each chain from its front.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (Node* head : m_vecBuckets)
      for (Node* node = head; node; node = node->next) fn(static_cast<const Key&>(node->key), node->value);
  }
  template <typename Fn>
  void ForEach(Fn&& fn) {
    for (Node* head : m_vecBuckets)
      for (Node* node = head; node; node = node->next) fn(static_cast<const Key&>(node->key), node->value);
  }

 private:
  Node* Find(const Key& key, uint32_t hash) const {
    if (m_vecBuckets.empty()) return nullptr;
    for (Node* node = m_vecBuckets[hash % m_nBucketCount]; node; node = node->next)
      if (node->hash == hash && m_traits.Equal(node->key, key)) return node;
    return nullptr;
  }

  Node* Insert(const Key& key, uint32_t hash, Value value) {
    if (m_vecBuckets.empty()) m_vecBuckets.assign(m_nBucketCount, nullptr);
    Node* node = AllocNode();
    node->key = key;
    node->value = std::move(value);
    node->hash = hash;
    Node*& head = m_vecBuckets[hash % m_nBucketCount];
    node->next = head;
    head = node;
    ++m_nCount;
    if (m_nCount > m_nHighThreshold) Rehash(PickSize(static_cast<size_t>(m_nCount / kOptimalLoad)));
    return node;
  }

  Node* AllocNode() {
    if (!m_pFree) {
      m_vecBlocks.push_back(std::make_unique<Node[]>(kNodesPerBlock));
      Node* block = m_vecBlocks.back().get();
      for (size_t i = kNodesPerBlock; i-- > 0;) {
        block[i].next = m_pFree;
        m_pFree = &block[i];
      }
    }
    Node* node = m_pFree;
    m_pFree = node->next;
    return node;
  }

  void FreeNode(Node* node) {
    node->key = Key{};
    node->value = Value{};
    node->next = m_pFree;
    m_pFree = node;
    --m_nCount;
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
    if (buckets == m_nBucketCount) return;
    std::vector<Node*> fresh(buckets, nullptr);
    for (Node* head : m_vecBuckets) {
      for (Node* node = head; node;) {
        Node* next = node->next;
        Node*& slot = fresh[node->hash % buckets];
        node->next = slot;
        slot = node;
        node = next;
      }
    }
    m_vecBuckets.swap(fresh);
    m_nBucketCount = buckets;
    SetThresholds();
  }

  void SetThresholds() {
    m_nHighThreshold = static_cast<size_t>(m_nBucketCount * kHighThreshold);
    m_nLowThreshold = static_cast<size_t>(m_nBucketCount * kLowThreshold);
  }

  Traits m_traits;
  std::vector<Node*> m_vecBuckets;  // empty until the first insertion
  uint32_t m_nBucketCount = kInitialBuckets;
  size_t m_nCount = 0;
  size_t m_nHighThreshold = 0;
  size_t m_nLowThreshold = 0;
  std::vector<std::unique_ptr<Node[]>> m_vecBlocks;
  Node* m_pFree = nullptr;
};

template <typename Key, typename Value>
using IntHashMap = HashMap<Key, Value, IntKeyTraits<Key>>;
template <typename Value>
using StringHashMap = HashMap<std::string, Value, StringKeyTraits>;

}  // namespace common
