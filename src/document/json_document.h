#pragma once
// 类_json: one JSON document kept as the global variable `da` of its own script
// host, queried and changed through checked paths. A copy shares the host of
// the document it was made from; every load with 解析 starts a fresh host.
#include <QString>
#include <QStringList>

#include "document/cancel_token.h"
#include "document/script_error_info.h"
#include "document/script_host.h"

class 类_json {
 public:
  类_json();
  // A second object on the same host.
  类_json(const 类_json& other);
  类_json& operator=(const 类_json& other);
  ~类_json();

  // Creates and primes a new host for this object.
  void Initialize();
  // Loads text as JSON into a fresh host. True when the root is neither null nor undefined.
  // Cancelling the token interrupts the engine: the load then ends as one
  // that failed, and what it leaves is not to be read.
  bool 解析(const QString& text, ScriptErrorInfo* error = nullptr,
            const CancelToken* cancel = nullptr);
  // Makes the root an empty object.
  bool Clear();
  QString ToText() const;
  bool SetProperty(const QString& path = QString(), const QString& value = QString(),
                   bool asObject = false);
  bool SetPropertyObject(const QString& path = QString(), const QString& value = QString());
  // Makes path absolute (written back) and tells whether it names a value that is
  // neither null nor undefined.
  bool ResolvePath(QString& path) const;
  bool Exists(const QString& path = QString()) const;
  int GetKind(const QString& path = QString()) const;
  QString 取通用属性(const QString& path = QString(), bool asJson = false) const;
  int GetMemberNames(QStringList& names, const QString& path = QString()) const;
  int GetCount(const QString& path = QString()) const;
  类_json GetObject(const QString& path = QString()) const;
  类_json GetMember(int index = 0, const QString& path = QString()) const;
  QString GetMemberText(int index = 0, const QString& path = QString(), bool asJson = false) const;
  bool AddMember(const QString& value = QString(), const QString& path = QString(),
                 bool asJson = false, bool atStart = false);
  bool SetMember(int index = 0, const QString& path = QString(), const QString& value = QString(),
                 bool asJson = false);
  bool RemoveMember(int index = 0, const QString& path = QString());
  bool DeleteProperty(const QString& path = QString());
  bool SetNumber(const QString& path = QString(), double number = 0);
  double GetNumber(const QString& path = QString()) const;
  QString GetJsonText(const QString& path = QString()) const;
  // A shared handle to this object's host, for callers that evaluate their own scripts.
  ScriptHostRef GetScriptObject() const;
  int GetAllValues(QStringList& values, const QString& path = QString(),
                   bool recursive = false) const;

  const QString& RootName() const { return root_name_; }

 private:
  QString root_name_;
  ScriptHostRef host_;
};
