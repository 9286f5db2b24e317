#pragma once
// Numbered registry lists: a key whose values "0", "1", ... hold the entries of a list.

#include <QString>
#include <QStringList>

// Number of values in the key KeyPath (created when missing); raises ERegistryException
// "Invalid key" when the key cannot be queried.
int GetRegKeyValueCount(const QString& KeyPath);
// Appends the values "0", "1", ... of KeyPath\Section to List, as many as the key has values.
void ReadRegistryList(const QString& KeyPath, const QString& Section, QStringList* List);
