// The start of the remote services: dependency check (and fix), then the configuration fetch.
#include "common/Context.h"
#include "common/DependencyChecker.h"
#include "common/RemoteConfigController.h"
#include "common/RemoteServices.h"
#include "common/promotion/GetAppPromotion.h"
#include "engine/Log.h"

namespace {
void DependenciesResolved(DependencyStatus status) {
  Context::dependencyStatus = status;
  if (status == DependencyStatus::Available) {
    Context::InitializeFirebase();
    return;
  }
  engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                     DependencyChecker::StatusName(status));
}
}  // namespace

void Context::InitFirebase() {
  // Offline first: the last promotion stored shows until a fetch brings a new one.
  GetAppPromotion::Instance()->GetAppDataFromCache();
  RemoteServices::Dependencies().CheckDependencies([](DependencyStatus first) {
    if (first == DependencyStatus::Available) {
      DependenciesResolved(first);
      return;
    }
    RemoteServices::Dependencies().FixDependencies(
        [] { RemoteServices::Dependencies().CheckDependencies(&DependenciesResolved); });
  });
}

void Context::InitializeFirebase() {
  firebaseInitialized = true;
  RemoteConfigController::FetchData();
}
