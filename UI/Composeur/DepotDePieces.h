#pragma once
// Les fichiers déposés sur une vue (le fil et son composeur) : tant qu'un
// glisser porte des fichiers locaux au-dessus d'elle, la zone de dépôt la
// couvre ; un dépôt d'adresses est pris, les fichiers locaux vont à
// `ajouter`, les autres adresses sont passées. Un glisser de texte seul ne
// montre rien et reste aux champs qui le prennent.

#include "UI/Composeur/ZoneDeDepot.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

class DepotDePieces final : public QObject {
    Q_OBJECT
public:
    using Ajouter = std::function<void(const QList<QUrl>& adresses)>;
    // La précision de la zone, lue à l'entrée de chaque glisser.
    using Precision = std::function<std::optional<QString>()>;
    DepotDePieces(QWidget* hote, Ajouter ajouter, Precision precision);
    ~DepotDePieces() override;
    ZoneDeDepot* zone() const { return zone_; }
    // Le glisser porte au moins une adresse de fichier local.
    static bool unFichierEstTraine(const QMimeData* donnees);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void montrer(bool montree);
    QWidget* hote_;
    Ajouter ajouter_;
    Precision precision_;
    QPointer<ZoneDeDepot> zone_;
};
