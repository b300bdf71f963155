/*
 * Holds the attribute values of one record and converts them between their stored form and C++
 * types. Values sit in a vector indexed by attribute key, in the order given by detail::describe,
 * and typed setters pass through setValue, which records the change and tells the context. Links
 * are stored as row numbers and resolved through the context when read. The context is held
 * weakly, so an object can outlive it; links then read as null and inverse lists as empty.
 */
#include "VexloContainer/ManagedObject.h"

#include <atomic>
#include <cstring>

#include "EntityDescription.h"
#include "ObjectAccess.h"
#include "ObjectContextImpl.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloContainer {

namespace detail {

std::int64_t nextTemporaryRow() noexcept
{
    // Counts down from -1, so the first objects get rows -1, -2, -3. One counter serves every
    // entity, which keeps temporary rows distinct across the process.
    static std::atomic<std::int64_t> next{-1};
    // Relaxed order is enough because only the uniqueness of the number matters; no other data is
    // published through it.
    return next.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace detail

namespace {

const std::vector<std::uint8_t>* bytesOf(const FieldValue& value)
{
    return std::get_if<std::vector<std::uint8_t>>(&value);
}

} // namespace

ManagedObject::ManagedObject(ConstructionToken, EntityKind entity)
    : m_entity(entity), m_objectID{entity, detail::nextTemporaryRow()}
{
    const auto& description = detail::describe(entity);
    m_values.reserve(description.keyCount());
    // One value is pushed per attribute in description order, which is what makes a key usable as
    // an index into m_values.
    for (const auto& attribute : description.attributes) {
        m_values.push_back(detail::defaultValue(attribute));
    }
}

ManagedObject::~ManagedObject() = default;

void ManagedObject::insertInto(const std::shared_ptr<ManagedObject>& object,
                               const std::shared_ptr<ObjectContext>& context)
{
    if (context) {
        context->insert(object);
    }
}

bool ManagedObject::isInserted() const
{
    // An object that was never put into a context, or whose context is gone, does not count as
    // inserted even though its ID is temporary.
    return m_objectID.isTemporaryID() && !m_context.expired();
}

bool ManagedObject::isUpdated() const
{
    auto context = m_context.lock();
    return context && context->impl().isUpdated(m_objectID);
}

bool ManagedObject::isDeleted() const
{
    auto context = m_context.lock();
    return context && context->impl().isDeleted(m_objectID);
}

void ManagedObject::setValue(int key, FieldValue value)
{
    // at() throws for a key outside the entity's attributes, a negative one included, since the
    // cast makes it huge. It runs before the mask is touched, so a bad key leaves no change mark.
    m_values.at(static_cast<std::size_t>(key)) = std::move(value);
    // One bit per key: key 3 sets the bit with value 8. The shift is defined just for keys 0 to
    // 63, which limits how many attributes an entity can have. Writing an equal value still marks
    // the key.
    m_changedKeys |= std::uint64_t{1} << static_cast<unsigned>(key);
    if (auto context = m_context.lock()) {
        context->impl().objectDidChange(*this);
    }
}

std::int64_t ManagedObject::integerValue(int key) const
{
    const auto& value = this->value(key);
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return *integer;
    }
    if (const auto* real = std::get_if<double>(&value)) {
        // The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(*real);
    }
    return 0;
}

double ManagedObject::realValue(int key) const
{
    const auto& value = this->value(key);
    if (const auto* real = std::get_if<double>(&value)) {
        return *real;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*integer);
    }
    return 0.0;
}

std::string ManagedObject::textValue(int key) const
{
    // A missing text and an empty one look the same here; optionalTextValue tells them apart.
    return optionalTextValue(key).value_or(std::string{});
}

std::optional<std::string> ManagedObject::optionalTextValue(int key) const
{
    if (const auto* text = std::get_if<std::string>(&value(key))) {
        return *text;
    }
    return std::nullopt;
}

Uuid ManagedObject::uuidValue(int key) const
{
    return optionalUuidValue(key).value_or(Uuid{});
}

std::optional<Uuid> ManagedObject::optionalUuidValue(int key) const
{
    const auto* bytes = bytesOf(value(key));
    // A uuid is kept as exactly 16 raw bytes. Another length reads as no value, which also keeps
    // the copy below within bounds.
    if (bytes == nullptr || bytes->size() != 16) {
        return std::nullopt;
    }
    Uuid::Bytes raw{};
    std::memcpy(raw.data(), bytes->data(), raw.size());
    return Uuid(raw);
}

Date ManagedObject::dateValue(int key) const
{
    return optionalDateValue(key).value_or(Date{});
}

std::optional<Date> ManagedObject::optionalDateValue(int key) const
{
    // Dates are stored as a count of nanoseconds since the epoch of Date and converted to its own,
    // possibly coarser, unit.
    if (const auto* nanoseconds = std::get_if<std::int64_t>(&value(key))) {
        return Date(std::chrono::duration_cast<Date::duration>(std::chrono::nanoseconds(*nanoseconds)));
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ManagedObject::dataValue(int key) const
{
    if (const auto* bytes = bytesOf(value(key))) {
        return *bytes;
    }
    return std::nullopt;
}

std::vector<std::string> ManagedObject::textListValue(int key) const
{
    // Each text as a 4-byte little-endian length and its bytes.
    std::vector<std::string> result;
    const auto* bytes = bytesOf(value(key));
    if (bytes == nullptr) {
        return result;
    }
    std::size_t offset = 0;
    // At least four bytes must remain for a length, so a shorter tail is ignored.
    while (offset + 4 <= bytes->size()) {
        std::uint32_t length = 0;
        for (std::size_t index = 0; index < 4; ++index) {
            // The lowest byte comes first: 44, 1, 0, 0 gives 44 + 1 * 256 = 300.
            length |= static_cast<std::uint32_t>((*bytes)[offset + index]) << (8 * index);
        }
        offset += 4;
        // The loop condition keeps offset at or below the size, so this subtraction cannot wrap,
        // whereas adding a huge length to offset could where size_t is 32 bits.
        if (length > bytes->size() - offset) {
            break; // damaged value: keep what was whole
        }
        result.emplace_back(reinterpret_cast<const char*>(bytes->data() + offset), length);
        offset += length;
    }
    return result;
}

std::vector<Uuid> ManagedObject::uuidListValue(int key) const
{
    std::vector<Uuid> result;
    const auto* bytes = bytesOf(value(key));
    if (bytes == nullptr) {
        return result;
    }
    // Uuids lie back to back without a count, so 40 bytes give two and the last 8 are ignored.
    for (std::size_t offset = 0; offset + 16 <= bytes->size(); offset += 16) {
        Uuid::Bytes raw{};
        std::memcpy(raw.data(), bytes->data() + offset, raw.size());
        result.emplace_back(raw);
    }
    return result;
}

void ManagedObject::setText(int key, std::optional<std::string> value)
{
    // An empty optional clears the attribute, while an empty string is stored as a real value.
    setValue(key, value ? FieldValue{std::move(*value)} : FieldValue{});
}

void ManagedObject::setUuid(int key, std::optional<Uuid> value)
{
    setValue(key, value ? detail::toFieldValue(*value) : FieldValue{});
}

void ManagedObject::setDate(int key, std::optional<Date> value)
{
    setValue(key, value ? detail::toFieldValue(*value) : FieldValue{});
}

void ManagedObject::setData(int key, std::optional<std::vector<std::uint8_t>> value)
{
    setValue(key, value ? FieldValue{std::move(*value)} : FieldValue{});
}

// Writes the layout textListValue reads: "ab" becomes 2, 0, 0, 0, 'a', 'b'. The two must change
// together, or stored lists become unreadable.
void ManagedObject::setTextList(int key, const std::vector<std::string>& value)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& text : value) {
        const auto length = static_cast<std::uint32_t>(text.size());
        for (std::size_t index = 0; index < 4; ++index) {
            bytes.push_back(static_cast<std::uint8_t>(length >> (8 * index)));
        }
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // An empty list is stored as an empty byte vector, not as a missing value.
    setValue(key, std::move(bytes));
}

void ManagedObject::setUuidList(int key, const std::vector<Uuid>& value)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.size() * 16);
    for (const auto& uuid : value) {
        bytes.insert(bytes.end(), uuid.bytes().begin(), uuid.bytes().end());
    }
    setValue(key, std::move(bytes));
}

std::shared_ptr<ManagedObject> ManagedObject::linkedObject(int key) const
{
    const auto* row = std::get_if<std::int64_t>(&value(key));
    // Only the row is stored in a link; the entity it belongs to comes from the schema.
    const auto* attribute = detail::describe(m_entity).attribute(key);
    auto context = m_context.lock();
    if (row == nullptr || attribute == nullptr || !context) {
        return nullptr;
    }
    auto object = context->existingObject(ObjectID{attribute->target, *row});
    // A lookup that fails gives null, just like a link that is not set.
    return object ? *object : nullptr;
}

void ManagedObject::setLinkedObject(int key, const std::shared_ptr<ManagedObject>& object)
{
    // For an object that still has its temporary ID, the stored row is the negative temporary one.
    setValue(key, object ? FieldValue{object->objectID().row} : FieldValue{});
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::inverseObjects(EntityKind source, int sourceKey,
                                                                          std::optional<int> orderKey) const
{
    auto context = m_context.lock();
    if (!context) {
        return {};
    }
    // Selects the source records whose link attribute holds this object's row. The match is on the
    // row alone, so sourceKey must be a link that targets this object's entity.
    detail::PredicateNode node;
    node.kind = detail::PredicateNode::Kind::compare;
    node.key = sourceKey;
    node.value = m_objectID.row;
    detail::FetchSpec spec;
    spec.entity = source;
    spec.predicate = std::make_shared<const detail::PredicateNode>(std::move(node));
    if (orderKey) {
        spec.sort.emplace_back(*orderKey, true);
    }
    auto objects = context->fetchObjects(spec);
    // A failed fetch is not reported; the caller cannot tell it from having no linked records.
    return objects ? std::move(*objects) : std::vector<std::shared_ptr<ManagedObject>>{};
}

} // namespace VexloContainer
