#include "VoletProjet.h"

#include "DocumentDuVoletVue.h"
#include "DiscussionsDuVoletVue.h"
#include "DocumentsDuVoletVue.h"
#include "FaitDuVoletVue.h"
#include "MemoireDuVoletVue.h"
#include "PageDeVolet.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace {

QString titreDe(const PanneauProjet& p) {
    switch (p.cas) {
        case PanneauProjet::Cas::documents: return QStringLiteral("Documents");
        case PanneauProjet::Cas::memoire: return QStringLiteral("Mémoire d'équipe");
        case PanneauProjet::Cas::discussions: return QStringLiteral("Mes conversations");
        case PanneauProjet::Cas::document: return p.leDocument ? p.leDocument->filename : QString();
        case PanneauProjet::Cas::fait: return p.leFait ? p.leFait->title : QString();
    }
    return {};
}

}  // namespace

VoletProjet::VoletProjet(Session& session, QString projetId, std::function<void(const QString&)> ouvrirConversation,
                         VoletCentral& volet, QWidget* parent)
    : QWidget(parent),
      session_(session),
      projetId_(std::move(projetId)),
      ouvrirConversation_(std::move(ouvrirConversation)),
      volet_(&volet) {
    setObjectName(QStringLiteral("voletProjet"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    connect(&volet, &VoletCentral::change, this, &VoletProjet::suivre);
    suivre();
}

void VoletProjet::suivre() {
    const std::optional<PanneauProjet> sommet = volet_ ? volet_->sommet() : std::nullopt;
    const int profondeur = volet_ ? int(volet_->pile().size()) : 0;
    const bool modifiable = volet_ && volet_->modifiable();
    // La même page au même étage, avec les mêmes droits : rien à refaire.
    if (page_ && sommet == montre_ && profondeur == profondeur_ && modifiable == modifiable_)
        return;
    montre_ = sommet;
    profondeur_ = profondeur;
    modifiable_ = modifiable;
    if (page_) {
        layout()->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
    }
    page_ = sommet ? construire(*sommet) : nullptr;
    if (page_) {
        layout()->addWidget(page_);
        page_->show();
        page_->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* VoletProjet::construire(const PanneauProjet& panneau) {
    QPointer<VoletCentral> volet = volet_;
    std::function<void()> retour;
    if (volet_->pile().size() >= 2)
        retour = [volet] {
            if (volet)
                volet->depiler();
        };
    const auto fermer = [volet] {
        if (volet)
            volet->fermer();
    };
    const auto aChange = [volet] {
        if (volet)
            volet->compterUnChangement();
    };
    switch (panneau.cas) {
        case PanneauProjet::Cas::documents:
            return new DocumentsDuVoletVue(session_, projetId_, volet_->modifiable(), retour, fermer, aChange,
                                           [volet](const DocumentProjet& d) {
                                               if (volet)
                                                   volet->empiler(PanneauProjet::document(d));
                                           });
        case PanneauProjet::Cas::memoire:
            return new MemoireDuVoletVue(session_, projetId_, retour, fermer, [volet](const ProjetVue::FaitResume& f) {
                if (volet)
                    volet->empiler(PanneauProjet::fait(f));
            });
        case PanneauProjet::Cas::discussions: {
            const auto ouvrirConversation = ouvrirConversation_;
            return new DiscussionsDuVoletVue(session_, projetId_, retour, fermer, [ouvrirConversation](const QString& id) {
                if (ouvrirConversation)
                    ouvrirConversation(id);
            });
        }
        case PanneauProjet::Cas::document:
            if (panneau.leDocument)
                return new DocumentDuVoletVue(session_, projetId_, *panneau.leDocument, volet_->modifiable(), retour,
                                              fermer, aChange, [volet] {
                                                  if (volet)
                                                      volet->depiler();
                                              });
            break;
        case PanneauProjet::Cas::fait:
            if (panneau.leFait)
                return new FaitDuVoletVue(session_, projetId_, *panneau.leFait, volet_->modifiable(), retour, fermer,
                                          aChange, [volet] {
                                              if (volet)
                                                  volet->depiler();
                                          });
            break;
        default:
            // Les autres pages viennent ensuite ; d'ici là, leur cadre titré.
            break;
    }
    return new PageDeVolet(titreDe(panneau), std::nullopt, retour, fermer);
}
