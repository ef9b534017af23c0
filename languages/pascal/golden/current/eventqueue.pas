unit EventQueue;
// A bounded queue of timed events, shared between threads.
// Don't change the record layout: the log reader maps it as is.

{$mode objfpc}{$H+}
{$IFDEF DEBUG}
  {$ASSERTIONS ON}
{$ENDIF}
{$IF Defined(CPU64)
     and (FPC_FULLVERSION >= 30200)}
  {$DEFINE WIDE_STAMPS}
{$IFEND}

interface

uses
  Classes, SysUtils, SyncObjs;

const
  QueueSize = 1_024;
  StampMask = $FFFF_FFFF;
  ModeBits = %1010;
  FileMode = &644;
  Tolerance = 1.5E-3;
  CRLF = #13#10;
  Tab = #$09;
  Banner = 'Event queue'#9'v2.1'#13#10;
  Usage = '''
    Usage: evq [options]
      -n COUNT   events to keep ('1'..'9' thousands)
      -v         say what's {going} on
    ''';

type
  TEventKind = (ekTimer, ekSignal, ekShutdown);

  TEvent = packed record
    Kind: TEventKind;
    Stamp: QWord;
    Payload: array[0..15] of Byte;
  end;
  PEvent = ^TEvent;

  EQueueFull = class(Exception);

  generic TRing<T> = class
  strict private
    FItems: array of T;
    FHead, FCount: SizeInt;
    function GetItem(Index: SizeInt): T;
  public
    constructor Create(ACapacity: SizeInt);
    procedure Push(const Item: T); virtual;
    function Pop(out Item: T): Boolean;
    property Items[Index: SizeInt]: T read GetItem; default;
    property Count: SizeInt
      read FCount;
  end;

  TEventRing = specialize TRing<TEvent>;

  TEventQueue = class sealed(TEventRing)
  private
    FLock: TCriticalSection;
    FOnFull: TNotifyEvent;
  protected
    procedure WMTimer(var Message: TMessage); message WM_TIMER;
  public
    constructor Create; reintroduce;
    destructor Destroy; override;
    procedure Push(const Item: TEvent); override; final;
    class operator Implicit(Q: TEventQueue): Boolean; static;
    property OnFull: TNotifyEvent read FOnFull write FOnFull;
  end;

function NowStamp: QWord; cdecl; external 'libc' name 'evq_now';

threadvar
  LastError: Integer;

resourcestring
  SQueueFull = 'The queue is full (%d events)';

implementation

function TRing.GetItem(Index: SizeInt): T;
begin
  Result := FItems[(FHead + Index) mod Length(FItems)];
end;

constructor TRing.Create(ACapacity: SizeInt);
begin
  inherited Create;
  SetLength(FItems, ACapacity);
end;

procedure TRing.Push(const Item: T);
begin
  if FCount = Length(FItems) then
    raise EQueueFull.CreateFmt(SQueueFull, [FCount]);
  FItems[(FHead + FCount) mod Length(FItems)] := Item;
  Inc(FCount);
end;

function TRing.Pop(out Item: T): Boolean;
begin
  Result := FCount > 0;
  if not Result then Exit;
  Item := FItems[FHead];
  FHead := (FHead + 1) mod Length(FItems);
  Dec(FCount);
end;

constructor TEventQueue.Create;
begin
  inherited Create(QueueSize);
  FLock := TCriticalSection.Create;
end;

destructor TEventQueue.Destroy;
begin
  FreeAndNil(FLock);
  inherited;
end;

procedure TEventQueue.Push(const Item: TEvent);
var
  &label: string;
begin
  FLock.Acquire;
  try
    try
      inherited Push(Item);
    except
      on E: EQueueFull do
      begin
        &label := 'full';
        if Assigned(FOnFull) then FOnFull(Self);
      end;
    end;
  finally
    FLock.Release;
  end;
end;

procedure TEventQueue.WMTimer(var Message: TMessage);
var
  Event: TEvent;
begin
  (* Stamp every timer event; the
     reader sorts on it. *)
  Event.Kind := ekTimer;
  Event.Stamp := NowStamp and StampMask;
  FillChar(Event.Payload, SizeOf(Event.Payload), 0);
  Push(Event);
end;

class operator TEventQueue.Implicit(Q: TEventQueue): Boolean;
begin
  Result := (Q <> nil) and (Q.Count > 0);
end;

end.
