#pragma once
// Les vues des outils d'un serveur MCP, communes à la feuille des outils et à
// celle d'ajout : la description repliable, le choix segmenté d'un
// comportement, la rangée d'un outil et la liste groupée. Aucune ne parle au
// serveur ni ne garde d'état : un choix devient le plus petit réglage, remis
// au propriétaire. Les définitions servies s'y montrent en texte brut.

#include "Core/Modeles/ServeursMcp/CorpsDeServeur.h"
#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"
#include "UI/Composants/Boutons.h"

#include <QtWidgets/QWidget>

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <functional>
#include <memory>
#include <optional>

class BoutonFeuille;
class CarteDeFeuille;
class Lien;
class QVBoxLayout;
class Texte;

class DescriptionDOutil final : public QWidget {
    Q_OBJECT
public:
    // `suivre` apprend chaque dépliage, pour qu'une rangée refaite le garde.
    explicit DescriptionDOutil(const QString& texte, bool ouvert = false, std::function<void(bool)> suivre = {},
                               QWidget* parent = nullptr);
    // Longue : au moins 151 caractères perçus, ou au moins deux fins de ligne.
    static bool longue(const QString& texte);
    bool ouvert() const { return ouvert_; }
    Texte* texte() const { return texte_; }
    Lien* lien() const { return lien_; }

private:
    void appliquer();
    QString complet_;
    bool ouvert_ = false;
    std::function<void(bool)> suivre_;
    Texte* texte_;
    Lien* lien_ = nullptr;
};

// Un segment : une capsule au libellé du comportement, pleine quand il est retenu.
class SegmentMcp final : public BoutonBase {
    Q_OBJECT
public:
    SegmentMcp(const VueComportement& comportement, bool retenu, QWidget* parent = nullptr);
    const QString& code() const { return code_; }
    bool retenu() const { return retenu_; }
    QSize sizeHint() const override;
    // Le libellé peut se réduire jusqu'à 85 % de sa taille pour tenir.
    QSize minimumSizeHint() const override;
    // La police du libellé dessiné à cette largeur.
    QFont policeA(int largeur) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString code_;
    bool retenu_;
};

class SegmentsDeComportement final : public QWidget {
    Q_OBJECT
public:
    SegmentsDeComportement(const QList<VueComportement>& choix, std::optional<QString> retenu, const QString& etiquette,
                           std::function<void(const QString&)> surChoix, QWidget* parent = nullptr);
    QList<SegmentMcp*> segments() const { return segments_; }
    SegmentMcp* segment(const QString& code) const;

private:
    QList<SegmentMcp*> segments_;
};

class LigneDOutil final : public QWidget {
    Q_OBJECT
public:
    LigneDOutil(const VueOutil& outil, const QList<VueComportement>& comportements, bool verrou,
                std::function<void(const QString&)> surComportement, std::function<void()> surAccepter,
                bool descriptionOuverte = false, std::function<void(bool)> suivreDescription = {},
                QWidget* parent = nullptr);
    SegmentsDeComportement* commande() const { return commande_; }
    DescriptionDOutil* description() const { return description_; }
    QWidget* acceptation() const { return acceptation_; }
    double opacite() const { return opacite_; }
    // Une action commence ou finit : la commande et « Accepter » suivent.
    void definirVerrou(bool verrou);

private:
    SegmentsDeComportement* commande_ = nullptr;
    QWidget* acceptation_ = nullptr;
    BoutonFeuille* accepter_ = nullptr;
    bool reglable_ = false;
    DescriptionDOutil* description_ = nullptr;
    double opacite_ = 1;
};

class ListeDOutils final : public QWidget {
    Q_OBJECT
public:
    using Appliquer = std::function<void(const QList<ReglageDOutil>&, std::optional<QString>)>;
    using Accepter = std::function<void(const VueOutil&)>;

    // `ouverts` : les outils dont la description est dépliée, tenus par le propriétaire d'une liste à l'autre.
    ListeDOutils(QList<VueOutil> outils, QList<VueComportement> comportements, QList<VueGroupe> groupes, bool verrou,
                 Appliquer appliquer, Accepter accepter, std::shared_ptr<QSet<QString>> ouverts = nullptr,
                 QWidget* parent = nullptr);
    // La commande d'en-tête d'un groupe montré, et la rangée d'un outil montré.
    SegmentsDeComportement* commandeDuGroupe(const QString& code) const;
    LigneDOutil* ligne(const QString& nom) const;
    // Une réponse aux mêmes groupes et aux mêmes outils, dans le même ordre : seules
    // les rangées changées sont refaites, les autres gardées. Faux sinon, sans rien toucher.
    bool mettreAJour(const QList<VueOutil>& outils, const QList<VueComportement>& comportements,
                     const QList<VueGroupe>& groupes, bool verrou);

private:
    struct GroupeMontre {
        VueGroupe groupe;
        QStringList noms;
        QVBoxLayout* pile = nullptr;
        QWidget* tete = nullptr;
        CarteDeFeuille* carte = nullptr;
        bool operator==(const GroupeMontre& o) const { return groupe == o.groupe && noms == o.noms; }
    };
    static QList<GroupeMontre> disposition(const QList<VueOutil>& outils, const QList<VueGroupe>& groupes);
    QWidget* groupe(GroupeMontre& groupe, const QList<VueOutil>& outils);
    QWidget* tete(const VueGroupe& groupe, const QList<VueOutil>& siens, QWidget* parent);
    LigneDOutil* rangee(const VueOutil& outil);
    QList<VueOutil> siens(const QString& code) const;
    QList<GroupeMontre> groupes_;
    QHash<QString, LigneDOutil*> lignes_;

    QList<VueOutil> outils_;
    QList<VueComportement> comportements_;
    bool verrou_;
    Appliquer appliquer_;
    Accepter accepter_;
    std::shared_ptr<QSet<QString>> ouverts_;
};
