#pragma once

#include "data/PlistDate.h"

#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Plist {

class Object;

// The eight kinds of value a property list holds.
typedef std::string string_type;
typedef long integer_type;
typedef double real_type;
typedef bool boolean_type;
typedef Date date_type;
typedef std::vector<char> data_type;
typedef std::vector<Object> array_type;
typedef std::map<std::string, Object> dictionary_type; // keys in byte order

template <typename T>
struct is_value_type
    : std::integral_constant<bool, std::is_same<T, string_type>::value ||
                                       std::is_same<T, integer_type>::value ||
                                       std::is_same<T, real_type>::value ||
                                       std::is_same<T, boolean_type>::value ||
                                       std::is_same<T, date_type>::value ||
                                       std::is_same<T, data_type>::value ||
                                       std::is_same<T, array_type>::value ||
                                       std::is_same<T, dictionary_type>::value> {};

// Raised when a reference to a kind the object does not hold is asked for.
class bad_obj_cast : public std::bad_cast {
public:
  const char* what() const noexcept override { return "Plist::bad_obj_cast: wrong value kind"; }
};

// Holds one value of one of the eight kinds, or nothing.  Copies are deep.
class Object {
public:
  class placeholder {
  public:
    virtual ~placeholder() {}
    virtual const std::type_info& getType() const = 0;
    virtual placeholder* clone() const = 0;
  };

  template <typename T>
  class holder : public placeholder {
  public:
    explicit holder(const T& value) : storedValue(value) {}
    explicit holder(T&& value) : storedValue(std::move(value)) {}
    const std::type_info& getType() const override { return typeid(T); }
    placeholder* clone() const override { return new holder(storedValue); }
    T storedValue;
  };

  Object() noexcept : valueHolder(nullptr) {}

  template <typename T, typename V = typename std::decay<T>::type,
            typename = typename std::enable_if<!std::is_same<V, Object>::value>::type>
  Object(T&& value) : valueHolder(new holder<V>(std::forward<T>(value)))
  {
    static_assert(is_value_type<V>::value, "not a property-list value kind");
  }

  Object(const Object& other) : valueHolder(other.valueHolder ? other.valueHolder->clone() : nullptr) {}
  Object(Object&& other) noexcept : valueHolder(other.valueHolder) { other.valueHolder = nullptr; }

  Object& operator=(const Object& other)
  {
    Object(other).swap(*this);
    return *this;
  }
  Object& operator=(Object&& other) noexcept
  {
    Object(std::move(other)).swap(*this);
    return *this;
  }

  virtual ~Object() { delete valueHolder; }

  Object& swap(Object& other) noexcept
  {
    std::swap(valueHolder, other.valueHolder);
    return *this;
  }

  bool empty() const noexcept { return valueHolder == nullptr; }

  // The type of the held value; void for an empty object.
  const std::type_info& type() const noexcept { return valueHolder ? valueHolder->getType() : typeid(void); }

  placeholder* valueHolder;
};

// Pointer access: null when the object does not hold a T.
template <typename T>
T* obj_cast(Object* object) noexcept
{
  if (object == nullptr || object->type() != typeid(T))
    return nullptr;
  return &static_cast<Object::holder<T>*>(object->valueHolder)->storedValue;
}

template <typename T>
const T* obj_cast(const Object* object) noexcept
{
  return obj_cast<T>(const_cast<Object*>(object));
}

// Reference access: raises bad_obj_cast when the object does not hold a T.
template <typename T>
T& obj_cast(Object& object)
{
  T* value = obj_cast<T>(&object);
  if (value == nullptr)
    throw bad_obj_cast();
  return *value;
}

template <typename T>
const T& obj_cast(const Object& object)
{
  return obj_cast<T>(const_cast<Object&>(object));
}

} // namespace Plist
