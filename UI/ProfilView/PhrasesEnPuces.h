#pragma once
// Ce que partagent les feuilles du compte qui demandent une preuve : les
// phrases servies en liste à puces, et le champ de la preuve (mot de passe
// masqué, mot à retaper, ou seulement la consigne).

#include "Core/Modeles/VuesServies/VueSuppression.h"

#include <QtWidgets/QWidget>

#include <functional>

class PhrasesEnPuces final : public QWidget {
    Q_OBJECT
public:
    // Les phrases égales sont toutes montrées.
    explicit PhrasesEnPuces(const QStringList& phrases, QWidget* parent = nullptr);
};

namespace ChampDeLaPreuve {
// Le champ de la preuve servie ; sans champ, la consigne seule (ou rien : nullptr).
// `saisie` reçoit chaque frappe.
QWidget* creer(const PreuveDeSuppression& preuve, const QString& consigne, const QString& mot,
               std::function<void(const QString&)> saisie, QWidget* parent = nullptr);
}  // namespace ChampDeLaPreuve
