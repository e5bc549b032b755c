/*
 * Builds the sheet that lists a server's tools and keeps it current while the model changes. Each
 * `change` signal runs `majVue`, which replaces the top part only if its data differ and lets the
 * list update itself in place before falling back to a new one. User actions go from the widgets
 * to the model through guarded pointers. The sheet owns the model and closes when the model emits
 * `absent`.
 */
#include "FeuilleOutilsDeServeur.h"

#include "Core/ServeursMcp/OutilsDeServeurModele.h"
#include "MarquesMcp.h"
#include "OutilsMcp.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace {

Texte* texteOutils(const QString& t, double taille, Role role) {
    auto* w = new Texte(t, Typographie::texte(taille, QFont::Normal), role);
    w->setWordWrap(true);
    return w;
}

// Le corps, refait à chaque réponse ; la liste garde les rangées des outils
// inchangés, et une description dépliée le reste tant que son outil est là.
class ContenuOutilsDeServeur final : public QWidget {
public:
    explicit ContenuOutilsDeServeur(OutilsDeServeurModele* modele) : modele_(modele) {
        setObjectName(QStringLiteral("contenuOutils"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(14);
        majVue();
    }

    // The text for an empty list is dropped at each pass and made again by `majListe` if still
    // needed. No server, or a model already destroyed, clears the top and the list as well.
    void majVue() {
        jeter(vide_);
        const auto serveur = modele_ ? modele_->serveur() : std::nullopt;
        if (!serveur) {
            jeter(haut_);
            jeter(liste_);
            return;
        }
        // Le haut n'est refait que quand ce qu'il montre change.
        Haut h{serveur->message, serveur->alertes, serveur->resume, modele_->actualiserActif(), modele_->occupeIci()};
        // The button takes its active and busy flags at creation, which is why they are part of
        // the comparison. If only a tool's setting changes, `h` equals `hautMontre_` and the top
        // stays as it is.
        if (!haut_ || h != hautMontre_) {
            jeter(haut_);
            hautMontre_ = h;
            poserLeHaut(*serveur);
        }
        majListe(*serveur);
    }

private:
    // Holds what `poserLeHaut` draws. A new item shown there must be added here too, or its
    // changes would not trigger a rebuild.
    struct Haut {
        std::optional<QString> message;
        QStringList alertes;
        QString resume;
        bool actualiserActif = false;
        bool occupeIci = false;
        bool operator==(const Haut&) const = default;
    };

    void poserLeHaut(const VueMonServeur& s) {
        const auto* serveur = &s;
        auto* pile = static_cast<QVBoxLayout*>(layout());
        haut_ = new QWidget(this);
        auto* l = new QVBoxLayout(haut_);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(14);
        if (serveur->message)
            l->addWidget(texteOutils(*serveur->message, 13, &Palette::avertissementEncre));
        for (const QString& a : serveur->alertes)
            l->addWidget(new AttentionMcp(a, 12));
        auto* ligne = new LigneAdaptative(10, 8);
        auto* resume = texteOutils(serveur->resume, 14, &Palette::encre);
        resume->setObjectName(QStringLiteral("resume"));
        // Sur une ligne : à côté du bouton tant qu'elle tient, au-dessus sinon.
        resume->setWordWrap(false);
        ligne->ajouter(resume);
        // The callback may outlive the model, so it holds a guarded pointer and does nothing once
        // the model is gone.
        QPointer<OutilsDeServeurModele> garde(modele_.data());
        auto* actualiser =
            new BoutonFeuille(QStringLiteral("Actualiser les outils"), Picto::rotation, AllureBoutonFeuille::secondaire,
                              true, modele_->actualiserActif(), modele_->occupeIci(), [garde] {
                                  if (garde)
                                      garde->actualiser();
                              });
        actualiser->setObjectName(QStringLiteral("actualiser"));
        ligne->ajouter(actualiser);
        l->addWidget(ligne);
        // Inserted at index 0 because the list may already be in the layout when the top is
        // rebuilt; appending would put it below.
        pile->insertWidget(0, haut_);
    }

    void majListe(const VueMonServeur& s) {
        const auto* serveur = &s;
        auto* pile = static_cast<QVBoxLayout*>(layout());
        QPointer<OutilsDeServeurModele> garde(modele_.data());
        if (serveur->outils.isEmpty()) {
            jeter(liste_);
            vide_ = texteOutils(OutilsDeServeurModele::texteSansOutil(), 13, &Palette::encreAttenuee);
            pile->addWidget(vide_);
            return;
        }
        // `mettreAJour` returning true means that the existing list has taken the new data.
        // Otherwise it is replaced, and the new one receives the same `ouverts_` set.
        if (liste_ && liste_->mettreAJour(serveur->outils, modele_->comportements(), modele_->groupes(),
                                          modele_->occupe()))
            return;
        jeter(liste_);
        liste_ = new ListeDOutils(
            serveur->outils, modele_->comportements(), modele_->groupes(), modele_->occupe(),
            [garde](const QList<ReglageDOutil>& r, std::optional<QString> libelle) {
                if (garde)
                    garde->appliquer(r, libelle);
            },
            [garde](const VueOutil& o) {
                if (garde)
                    garde->accepter(o);
            },
            ouverts_);
        liste_->setObjectName(QStringLiteral("listeDOutils"));
        pile->addWidget(liste_);
    }

    // Retires a widget and clears its pointer; a null pointer is accepted. Deletion is deferred
    // because the call can come from a click inside that very widget, as when the refresh button
    // leads to a `change`.
    template <typename W>
    static void jeter(QPointer<W>& w) {
        if (!w)
            return;
        // The old widget exists until the event loop deletes it, so its name is removed to keep a
        // search by name from finding it instead of its replacement.
        w->setObjectName(QString());
        w->hide();
        w->deleteLater();
        w = nullptr;
    }

    QPointer<OutilsDeServeurModele> modele_;
    QPointer<QWidget> haut_;
    Haut hautMontre_;
    QPointer<Texte> vide_;
    QPointer<ListeDOutils> liste_;
    // Shared with the lists, so its content survives when one `ListeDOutils` is replaced by
    // another.
    std::shared_ptr<QSet<QString>> ouverts_ = std::make_shared<QSet<QString>>();
};

}  // namespace

FeuilleQuorel* FeuilleOutilsDeServeur::creer(Session& session, ModeleServeursMcp& serveurs, QString id, QString nom,
                                             QWidget* parent) {
    // Created without a parent because the sheet needs its titles first; `setParent` below then
    // gives it to the sheet, and both are destroyed together.
    auto* modele = new OutilsDeServeurModele(session, serveurs, std::move(id), std::move(nom));
    auto* contenu = new ContenuOutilsDeServeur(modele);
    auto* f =
        new FeuilleQuorel(modele->titre(), modele->sousTitre(), std::nullopt, nullptr, std::nullopt, nullptr,
                          std::nullopt, TailleDeFeuille::large, true, Detentes{Detente::grande()}, contenu, parent);
    f->setObjectName(QStringLiteral("feuilleOutils"));
    modele->setParent(f);
    // `modeleDe` finds the model by this name, so the two strings must stay identical.
    modele->setObjectName(QStringLiteral("outilsDeServeur"));
    new BandeauToast(8, f);
    // `contenu` is the context object, so Qt drops the connection when it is destroyed and
    // `majVue` cannot run on a dead widget.
    QObject::connect(modele, &OutilsDeServeurModele::change, contenu, [contenu] { contenu->majVue(); });
    QObject::connect(modele, &OutilsDeServeurModele::absent, f, [f] { Feuilles::fermer(f); });
    return f;
}

// Returns null for a null sheet, and also for a widget that has no such model among its children.
OutilsDeServeurModele* FeuilleOutilsDeServeur::modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<OutilsDeServeurModele*>(QStringLiteral("outilsDeServeur")) : nullptr;
}
